// A solution played out press by press on the game's rules: the board after every key press and
// the cells the player passes through, arrow rides included.
#pragma once

#include <vector>

#include "BoardEdits.h"
#include "velmora/Board.h"
#include "velmora/Rules.h"

namespace velmora::editor {

struct SolutionSteps {
  std::vector<KeyCode> moves;
  // pushed[i]: whether press i pushed a block (MovedBlock), as the level tool writes a capital.
  std::vector<bool> pushed;
  // boards[i] is the board after the first i presses; boards[0] is the level as started.
  std::vector<Board> boards;
  // The player's path: the start and every cell it walked or rode through, in order;
  // pathEnds[i] is the number of path cells reached after the first i presses.
  std::vector<Cell> path;
  std::vector<std::size_t> pathEnds;
};

// Plays `moves` on `level` from its start and records every board and the path.
SolutionSteps TraceSolution(const Board& level, const std::vector<KeyCode>& moves);

}  // namespace velmora::editor
