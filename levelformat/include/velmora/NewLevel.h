// The room a new level starts as, for velmora-level new and the editor's New alike.
#pragma once

#include "velmora/Board.h"

namespace velmora {

// A room walled all round, the player at (2, 8) and the exit at (13, 8): both on the middle row
// and two cells from the walls, so that there is room to build on every side of each and a
// straight way between them to put the level's first obstacle across. It is solved by walking
// right.
Board NewLevelBoard();

}  // namespace velmora
