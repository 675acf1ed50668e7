// The rules of a numbered level set (01-NAME.txt, 02-NAME.txt, ...): numbering, notes, the order
// of the score within each set of twelve, and the expert set's figures.
#pragma once

#include <string>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"
#include "velmora/Solver.h"

namespace velmora::tool {

// Levels per set: set 1 is levels 1 to 12, set 2 levels 13 to 24, and so on.
inline constexpr int levelsPerSet = 12;
// The expert set, and what each of its levels must take.
inline constexpr int expertSet = 4;
inline constexpr int expertPresses = 60;
inline constexpr int longPresses = 100;
inline constexpr int longLevels = 4;
inline constexpr int lostWithin = 10;

// What verify learnt of one level of a set.
struct SetLevel {
  std::string name;  // as messages name it
  bool hasTitle = false;
  bool hasHint = false;
  int presses = -1;  // of its shortest solution; -1 when it did not verify
  int score = -1;
  Board board;
  std::vector<KeyCode> solved;  // a shortest solution the solver found; empty when none
};

// Whether every name is a level text named NN-NAME.txt (two digits, a dash), in any folder.
bool IsNumberedSet(const std::vector<std::string>& names);

struct SetReport {
  std::vector<std::string> broken;  // one line per broken rule
  std::string summary;              // what was checked, for a set that keeps every rule
};

// Checks the rules on `levels`, in name order. The lost states of the expert set are searched
// for within `search`'s limits, and not at all without it.
SetReport CheckSetRules(const std::vector<SetLevel>& levels, const SolveOptions* search);

}  // namespace velmora::tool
