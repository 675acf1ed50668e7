// Every state a level can reach from its start, explored in breadth-first order within limits:
// how many there are, from how many of them a win can no longer be reached, and how soon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"
#include "velmora/Solver.h"
#include "velmora/TileChanges.h"

namespace velmora {

enum class ExploreOutcome {
  Complete,      // every reachable state was found and the figures below are exact
  LimitReached,  // the state or memory limit ran out first: only what was found is known
  Cancelled,     // the caller asked the exploration to stop
};

struct ExploreOptions {
  // As for Solve: the most states to store (0: as many as fit in memoryLimit), the bytes that
  // everything the exploration holds stays within (0: DefaultMemoryLimit()), the threads (0:
  // every core), progress calls on the caller's thread, and a stop request honoured within
  // 50 ms.
  std::size_t maxStates = 0;
  std::size_t memoryLimit = 0;
  int threads = 0;
  std::function<void(const SolveProgress&)> progress;
  std::stop_token stop;
  // Tile codes to watch for: StateSpace::touched tells which of them some key press, from some
  // state found, touches (reads the cell of, so that what it does depends on that cell).
  // Hidden walls and sealing blocks count as touched when a press meets one, bumped or not.
  CodeSet watch;
};

// A state is the board and the player's recorded position after some key presses from the
// start (never the restart key); states that differ only in whether a hidden wall or sealing
// block has been bumped into the wall it acts as are one state. A state is winning when one
// press there shows the win message, and lost when no presses from it ever reach a winning one.
struct StateSpace {
  ExploreOutcome outcome = ExploreOutcome::Complete;
  // Distinct states found: every reachable one when Complete.
  std::uint64_t states = 0;
  // States expanded (every key pressed there): all of them when Complete.
  std::uint64_t explored = 0;
  // Complete: the most presses that any state needs from the start. Otherwise every state that
  // at most this many presses reach was found.
  int depth = 0;
  // Winning states among those expanded.
  std::uint64_t winning = 0;
  // States that breadth-first order (keys up, right, down, left) expands up to and including
  // the first winning one, as the breadth-first search of Solve counts them; 0 when none of
  // the states expanded is winning (then, if not Complete, a breadth-first search expands more
  // than `explored` states before its first win).
  std::uint64_t exploredBeforeWin = 0;
  // Presses of a shortest solution, when a winning state was found; -1 otherwise.
  int shortest = -1;
  // Complete only: lost states, the fewest presses from the start to one (-1 when none is
  // lost) and presses that reach the first lost state in breadth-first order.
  std::uint64_t lost = 0;
  int firstLost = -1;
  std::vector<KeyCode> lostMoves;
  // Of ExploreOptions::watch, the codes that some press from a state found touches.
  CodeSet touched;
  std::size_t maxStates = 0;     // the state limit that applied
  std::size_t memoryLimit = 0;   // the memory limit that applied
  bool memoryExhausted = false;  // LimitReached: the memory limit ran out before maxStates
  int threads = 1;
  // What stopped an exploration that is not Complete; empty otherwise.
  std::string reason;
};

// Explores every state that key presses reach from `level` as the game loads it. The figures
// are the same for every thread count.
StateSpace ExploreStateSpace(const Board& level, const ExploreOptions& options = {});

// The largest state limit that fits in `memoryLimit` bytes for this level.
std::size_t ExploreStatesWithin(const Board& level, std::size_t memoryLimit);

// A lost state near the start, for levels whose state space is too large to explore in full.
struct LostStateSearch {
  enum class Outcome {
    Found,       // a lost state `presses` presses from the start, reached by `moves`
    NoneWithin,  // from every state within maxPresses presses a win can still be reached
    Unknown,     // some states could not be settled within the limits, and none was lost
  };
  Outcome outcome = Outcome::Unknown;
  int presses = -1;
  std::vector<KeyCode> moves;
  // Found: every state fewer presses from the start was proved to win, so `presses` is the
  // fewest that reach a lost state.
  bool fewest = false;
  std::uint64_t states = 0;    // states within maxPresses presses
  std::uint64_t searches = 0;  // of those, the states that took a search of their own
  std::string reason;          // Unknown: what stopped it
};

// Looks among the states within `maxPresses` presses of the start, in breadth-first order, for
// one from which no win can be reached. A state is settled as winnable when a few presses lead
// from it to a state known to win (those of `winningPlay`, presses from the start that win, and
// of every play found since), and otherwise by a search from it within `options`' limits. With
// an empty `winningPlay` the level is solved first.
LostStateSearch FindLostState(const Board& level, const std::vector<KeyCode>& winningPlay,
                              int maxPresses, const SolveOptions& options);

}  // namespace velmora
