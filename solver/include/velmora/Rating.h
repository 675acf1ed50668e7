// How hard a level is: the figures of its shortest solution, the difficulty score made from
// them, its state space, and which of its tile kinds play a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"
#include "velmora/Solver.h"
#include "velmora/StateSpace.h"
#include "velmora/TileChanges.h"

namespace velmora {

// The tile kinds a rating reports on: every named code but floor, wall and the player's own.
CodeSet RatedKinds();
// The rated kinds that `level` holds.
CodeSet KindsOnBoard(const Board& level);

// The tile table's names of `kinds`, in the table's order, with `separator` between them.
std::string KindNames(const CodeSet& kinds, std::string_view separator);
// The tile table's display names of `kinds`, in the table's order, for people: "Block, Sealing
// block, Exit".
std::string KindWords(const CodeSet& kinds);

// Whether a key press that turned `before` into `after` pushed a block: a cell that held one
// holds something else (the block moved on, sank or locked into a socket).
bool MovedBlock(const Board& before, const Board& after);

// The move string of `moves` played from the start of `level`, in the Sokoban habit: one letter
// per press, a capital where it pushed a block ("uRRdL").
std::string MarkedMoves(const Board& level, const std::vector<KeyCode>& moves);

// What a play of `moves` from the start of `level` does.
struct PlayFigures {
  int presses = 0;
  int pushes = 0;       // presses that pushed a block
  int blocksMoved = 0;  // different blocks that those pushes moved
  // Rated kinds that a press read a cell of (see ExploreOptions::watch).
  CodeSet touched;
  int firstWin = 0;  // the press, counted from 1, that first showed the win message; 0: none

  // Whether the play wins on its last press and on no press before.
  bool WinsOnLastPress() const { return presses > 0 && firstWin == presses; }
};
PlayFigures MeasurePlay(const Board& level, const std::vector<KeyCode>& moves);

// The difficulty score of a level from its shortest solution: presses + 2 * pushes + 5 * blocks
// moved + 3 * the rated kinds touched other than blocks and the exit. Every figure in it is known
// once the level is solved, so the score is always measured within the limits that solve it.
int DifficultyScore(const PlayFigures& shortestSolution);

struct Rating {
  SolveResult solve;     // the shortest solution, as Solve gives it
  PlayFigures solution;  // of solve.moves, when solved
  int score = 0;         // DifficultyScore(solution), when solved
  StateSpace space;      // the exploration of the states, within the same limits
  // When the exploration is not complete: the search for a lost state within
  // nearLostPresses presses of the start.
  std::optional<LostStateSearch> nearLost;
  CodeSet kinds;        // KindsOnBoard
  CodeSet redHerrings;  // kinds that some play touches, the shortest solution does not
  CodeSet untouched;    // kinds that no play found touches: decoration when the space is
                        // complete, since then no play at all touches them
};

// How far from the start a rating looks for a lost state when the state space is too large.
inline constexpr int nearLostPresses = 10;

// Solves `level` and explores its states, both within `options` (the progress calls tell the
// solve's figures, then the exploration's).
Rating RateLevel(const Board& level, const SolveOptions& options = {});

}  // namespace velmora
