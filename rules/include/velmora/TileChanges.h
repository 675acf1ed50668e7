// What the rules can write into a cell: for each code, the codes that a cell holding it may
// come to hold. Searches and checks use it to tell which cells can ever change.
#pragma once

#include <bitset>

#include "velmora/TileCode.h"

namespace velmora {

// A set of tile codes, indexed by code.
using CodeSet = std::bitset<256>;

// The codes that a cell holding `code` may hold after one rule step has changed it: the player
// enters Floor, GhostBlock and CrumblingFloor and leaves Floor behind, or Wall where the floor
// crumbles; a block enters Floor and sinks into Water or locks into a Socket; a bump turns a
// SealingBlock or HiddenWall into Wall. Walls, exits, arrows, invisible walls and codes 17 to
// 255 are never written over. Empty for codes that never change. The one exception is the cell
// of the recorded position when it holds no Player (a board without one starts the player at
// (0, 0)): the first step leaves Floor there, whatever the cell held.
CodeSet NextCodes(TileCode code);

// `codes` and every code that a cell holding one of them may come to hold in any number of
// rule steps.
CodeSet ReachableCodes(CodeSet codes);

}  // namespace velmora
