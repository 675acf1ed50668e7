// Zeroed byte arrays that go back to the system when freed: from a quarter of a page up they are
// pages mapped for them alone; smaller ones come from the allocator, whose leftovers FreedToHeap
// hands back. The state set's shards and a bucket's keys unpacked for compaction are held so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora::detail {

inline constexpr std::size_t pageBytes = 4096;
// Arrays from here up are mapped: the allocator would keep such arrays after they are freed, in
// memory that no count holds (the shards leave arrays of each size behind as they grow); below
// a page those leftovers are few.
inline constexpr std::size_t mappedFrom = pageBytes / 4;

// The bytes an array of `bytes` holds: whole pages where it is mapped.
inline std::size_t RoundedToPages(std::size_t bytes) {
  return bytes < mappedFrom ? bytes : (bytes + pageBytes - 1) / pageBytes * pageBytes;
}

struct PagesFree {
  std::size_t bytes = 0;
  void operator()(std::uint8_t* array) const;
};
using PageArray = std::unique_ptr<std::uint8_t[], PagesFree>;

// A zeroed array of `bytes`, or null if the system refuses it.
PageArray AllocatePages(std::size_t bytes);

}  // namespace velmora::detail
