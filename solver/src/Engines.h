// The two searches behind Solve, each on a level whose start position is known.
#pragma once

#include <cstddef>
#include <optional>

#include "Position.h"
#include "velmora/Solver.h"

namespace velmora::detail {

// Solve and ProveUnsolvable for a state with the player at `start`, which need not be where
// start-up would locate it (on crumbling floor, say).
SolveResult SolveFrom(const Board& level, Position start, const SolveOptions& options);
std::optional<UnsolvableProof> ProveUnsolvableFrom(const Board& level, Position start);

// Plain breadth-first search on one thread; reason is left to the caller.
SolveResult SolveBreadthFirst(const Board& level, Position start, const SolveOptions& options,
                              std::size_t memoryLimit);
// Bytes that one stored state of the breadth-first search can take at its peak.
std::size_t BreadthFirstBytesPerState(const Board& level, Position start);

// How wide the presses field of a stored state is: `first` bits (0 picks by the key: 12, or as
// many more as fit in the same bytes), and `widest` bits for a search that went deeper than
// `first` records. Tests lower them to reach the limits with small levels.
struct PressFields {
  int first = 0;
  int widest = 16;
};

// Guided search on options.threads threads; reason is left to the caller unless the search
// went deeper than the widest presses field records.
SolveResult SolveGuided(const Board& level, Position start, const SolveOptions& options,
                        std::size_t memoryLimit, PressFields fields = {});
// Bytes that one stored state of the guided search takes at the least.
std::size_t GuidedBytesPerState(const Board& level, Position start);

}  // namespace velmora::detail
