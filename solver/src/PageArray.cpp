// Mapped pages on Linux, the allocator elsewhere and below a page.
#include "PageArray.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdlib>

#include "MemoryLimit.h"

namespace velmora::detail {

PageArray AllocatePages(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= mappedFrom) {
    // Anonymous pages come zeroed, as calloc's memory does. MAP_POPULATE has the system back them
    // with memory now instead of at the first touch.
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // mmap reports failure by a value that is not null; left so, the array would look valid.
    if (pages == MAP_FAILED) pages = nullptr;
    return {static_cast<std::uint8_t*>(pages), PagesFree{bytes}};
  }
#endif
  return {static_cast<std::uint8_t*>(std::calloc(bytes, 1)), PagesFree{bytes}};
}

void PagesFree::operator()(std::uint8_t* array) const {
#if defined(__linux__)
  // The same test on the same size as in AllocatePages, so mapped pages never reach free.
  if (bytes >= mappedFrom) {
    munmap(array, bytes);
    return;
  }
#endif
  std::free(array);
  FreedToHeap(bytes);
}

}  // namespace velmora::detail
