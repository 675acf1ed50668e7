// Breadth-first search for the fewest key presses that show the win message on a level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"

namespace velmora {

enum class SolveOutcome {
  Solved,        // moves holds a shortest solution
  NoSolution,    // every reachable state was explored and none of them wins
  LimitReached,  // the state limit stopped the search before the answer was known
  Cancelled,     // the caller asked the search to stop before the answer was known
};

// How states are stored. Compact keeps only the cells that can change, bit-packed; Wide keeps
// the whole board. Automatic tries Compact and falls back to Wide if a state ever shows a cell
// outside what the compact layout allows for.
enum class StateEncoding { Automatic, Compact, Wide };

struct SolveProgress {
  std::uint64_t explored = 0;  // states expanded so far
  std::uint64_t stored = 0;    // distinct states found so far
  int depth = 0;               // number of key presses of the states being expanded
};

struct SolveOptions {
  // Most distinct states to store; 0 picks as many as fit in memoryBudget.
  std::size_t maxStates = 0;
  StateEncoding encoding = StateEncoding::Automatic;
  // Called now and then while the search runs; may be empty.
  std::function<void(const SolveProgress&)> progress;
  // A stop request ends the search soon with SolveOutcome::Cancelled.
  std::stop_token stop;
};

struct SolveResult {
  SolveOutcome outcome = SolveOutcome::NoSolution;
  std::vector<KeyCode> moves;                       // the solution when outcome is Solved
  std::uint64_t explored = 0;                       // states expanded
  std::uint64_t stored = 0;                         // distinct states stored
  int depth = 0;                                    // key presses of the deepest states expanded
  std::size_t maxStates = 0;                        // the limit that applied
  StateEncoding encoding = StateEncoding::Compact;  // Compact or Wide: what the search used
  std::size_t keyBytes = 0;                         // bytes of one stored state's key
  std::size_t memoryBytes = 0;                      // bytes held by the state store at the end
};

// Memory that the default state limit keeps the search within.
inline constexpr std::size_t memoryBudget = std::size_t{896} << 20;

// Searches from `level` as loaded by the game (the player located as at start-up). Successors
// are the four arrow keys pressed through Rules::HandleKeyDown; the restart key never is.
// With StateEncoding::Compact, a level that the compact layout cannot hold throws
// std::runtime_error instead of falling back to whole boards.
SolveResult Solve(const Board& level, const SolveOptions& options = {});

}  // namespace velmora
