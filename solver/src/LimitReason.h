// The one text of what stopped a search at a limit, for every search and every program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "velmora/Solver.h"

namespace velmora::detail {

// What stopped a search with `stored` states in `memoryBytes` bytes at `limit`, e.g. "the
// system refused more memory (address-space limit of 1024 MiB) with 4200000 states stored in
// 45 MiB, within the memory limit of 2048 MiB" (without the figures when nothing was stored).
// The system's bound is read as the reason is made.
std::string LimitReason(SearchLimit limit, std::uint64_t stored, std::size_t memoryBytes,
                        std::size_t memoryLimit, std::size_t maxStates);
inline std::string LimitReason(const SolveResult& result) {
  return LimitReason(result.limit, result.stored, result.memoryBytes, result.memoryLimit,
                     result.maxStates);
}

}  // namespace velmora::detail
