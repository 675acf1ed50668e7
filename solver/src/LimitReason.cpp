// Reasons name the limit that bound: the state limit, the memory limit, or the system's own.
#include "LimitReason.h"

#include <new>

#include "MemoryLimit.h"

namespace velmora::detail {

namespace {

std::string States(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " state" : " states");
}

std::string MiBText(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

std::string LimitReason(SearchLimit limit, std::uint64_t stored, std::size_t memoryBytes,
                        std::size_t memoryLimit, std::size_t maxStates) {
  switch (limit) {
    case SearchLimit::Memory:
      return "the memory limit of " + MiBText(memoryLimit) + " is full with " + States(stored) +
             " stored";
    case SearchLimit::System: {
      std::string bound;
      try {
        bound = " (" + RoomText(SystemRoom()) + ")";
      } catch (const std::bad_alloc&) {
        // The bound is left out when even reading it is refused.
      }
      // Nothing stored: the search was refused as it was set up, or lost its figures.
      const std::string held =
          stored == 0 ? std::string()
                      : " with " + States(stored) + " stored in " + MiBText(memoryBytes);
      return "the system refused more memory" + bound + held + ", within the memory limit of " +
             MiBText(memoryLimit);
    }
    case SearchLimit::States:
    case SearchLimit::Presses:
    case SearchLimit::None: break;
  }
  return "the limit of " + States(maxStates) + " was reached";
}

}  // namespace velmora::detail
