// Guided search (first step: the breadth-first search stands in for it).
#include "Engines.h"

namespace velmora::detail {

SolveResult SolveGuided(const Board& level, Position start, const SolveOptions& options,
                        std::size_t memoryLimit) {
  return SolveBreadthFirst(level, start, options, memoryLimit);
}

std::size_t GuidedBytesPerState(const Board& level, Position start) {
  return BreadthFirstBytesPerState(level, start);
}

}  // namespace velmora::detail
