// The shortest-solution search for a level, and proofs that a level has no solution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"

namespace velmora {

enum class SolveOutcome {
  Solved,        // moves holds a shortest solution
  NoSolution,    // proved: no key presses ever show the win message (reason says how)
  LimitReached,  // a limit stopped the search before the answer was known (SearchLimit: which)
  Cancelled,     // the caller asked the search to stop before the answer was known
};

// What stopped a search that reached a limit.
enum class SearchLimit {
  None,     // no limit stopped it
  States,   // the state limit (maxStates) was reached
  Memory,   // the memory limit (memoryLimit) was full
  System,   // the system refused more memory before the memory limit was full
  Presses,  // states lay deeper than a stored state records
};

// How states are stored. Compact keeps only what can change, packed; Wide keeps the whole
// board. Automatic tries Compact and falls back to Wide if a state ever shows a cell outside
// what the compact layout allows for.
enum class StateEncoding { Automatic, Compact, Wide };

// Guided searches in order of presses so far plus a lower bound of the presses still needed,
// on several threads; BreadthFirst is the plain one-thread search, kept as the reference.
// Both give a shortest solution.
enum class SearchEngine { Guided, BreadthFirst };

struct SolveProgress {
  std::uint64_t explored = 0;  // states expanded so far
  std::uint64_t stored = 0;    // distinct states found so far
  int depth = 0;               // key presses of the states being expanded
  int lowerBound = 0;          // every solution has at least this many presses
};

struct SolveOptions {
  // Most distinct states to store; 0, or more than can fit in memoryLimit, picks as many as
  // fit (MaxStatesWithin). SolveResult::maxStates tells the limit that applied.
  std::size_t maxStates = 0;
  // Bytes that everything the search holds stays within; 0 picks DefaultMemoryLimit().
  std::size_t memoryLimit = 0;
  // Threads of the guided search, the caller's included; 0 uses every core.
  int threads = 0;
  SearchEngine engine = SearchEngine::Guided;
  StateEncoding encoding = StateEncoding::Automatic;
  // Whether the guided search may store a state only after a press that is not a plain step
  // (a walk onto floor), on the levels where that applies: far fewer states on open rooms.
  // False stores one after every press, which finds the same length and, among the shortest
  // solutions, the one that searches before this choice existed found.
  bool walks = true;
  // Called now and then on the calling thread while the search runs; may be empty.
  std::function<void(const SolveProgress&)> progress;
  // A stop request ends the search within 50 ms with SolveOutcome::Cancelled; Solve returns
  // once it has freed what the search held, which takes longer on large searches (about 100 ms
  // with 10^7 states stored).
  std::stop_token stop;
};

struct SolveResult {
  SolveOutcome outcome = SolveOutcome::NoSolution;
  std::vector<KeyCode> moves;                       // the solution when outcome is Solved
  std::uint64_t explored = 0;                       // states expanded
  std::uint64_t stored = 0;                         // distinct states stored
  int depth = 0;                                    // key presses of the deepest states expanded
  std::size_t maxStates = 0;                        // the state limit that applied
  StateEncoding encoding = StateEncoding::Compact;  // Compact or Wide: what the search used
  std::size_t keyBytes = 0;                         // bytes a stored state's key takes
  std::size_t memoryBytes = 0;                      // bytes held by the state store at the end
  std::size_t memoryLimit = 0;                      // the memory limit that applied
  // Every solution has at least this many presses (when solved: the solution's length).
  int lowerBound = 0;
  // For LimitReached: true when memoryLimit ran out before maxStates did.
  bool memoryExhausted = false;
  SearchLimit limit = SearchLimit::None;  // for LimitReached: what stopped the search
  int threads = 1;                        // threads the search ran on
  // Why there is no solution, or what stopped the search; empty when solved. One line without
  // a trailing full stop, e.g. "the exit at (15, 14) can never be reached".
  std::string reason;
};

// The memory limit a search uses when none is given: half of the least room the process has
// now, under the memory available, its address-space and data-size limits (RLIMIT_AS,
// RLIMIT_DATA, less what it maps already) and the memory limits of its cgroup and those above
// it; at least smallestMemoryLimit, never more than the machine has.
std::size_t DefaultMemoryLimit();

// The least memory limit that the programs accept: the state set's 4096 shards take a page
// each once past their first kibibyte, and a smaller limit would hold little more than those.
inline constexpr std::size_t smallestMemoryLimit = std::size_t{32} << 20;

// The machine's physical memory (1 GiB where the system does not tell): more than a search can
// ever be given.
std::size_t MachineMemory();

// The largest state limit that can fit in `memoryLimit` bytes for this level and engine: the
// states themselves at the least, before anything else the search holds.
std::size_t MaxStatesWithin(const Board& level, std::size_t memoryLimit,
                            SearchEngine engine = SearchEngine::Guided);

// A proof, from the board alone, that no key presses ever win: the exits (where the level has
// any) can never be reached, because every way to them is through cells that nothing can ever
// make passable (walls, invisible walls, sockets, codes 17 to 255, cells that a bump or a step
// off turns into walls, ...). Sound: it never claims a level that can be won.
struct UnsolvableProof {
  std::string reason;                      // e.g. "the exit at (15, 14) can never be reached"
  std::vector<std::pair<int, int>> exits;  // (x, y) of the exits it concerns; none: no exit
  // The exits are walled off (the reason names them), rather than behind more water than
  // blocks can fill (the reason gives the figures).
  bool walledOff = false;
};
std::optional<UnsolvableProof> ProveUnsolvable(const Board& level);

// Searches from `level` as loaded by the game (the player located as at start-up). Successors
// are the four arrow keys pressed through Rules::HandleKeyDown; the restart key never is. The
// solution is the same for every thread count and run. Runs on the calling thread (and, for
// the guided engine, on worker threads of its own); several searches may run at once.
// With StateEncoding::Compact, a level that the compact layout cannot hold throws
// std::runtime_error instead of falling back to whole boards. What a worker thread throws is
// thrown again on the calling thread once every worker has stopped. The system refusing memory,
// on any thread, ends the search with SolveOutcome::LimitReached and SearchLimit::System.
SolveResult Solve(const Board& level, const SolveOptions& options = {});

}  // namespace velmora
