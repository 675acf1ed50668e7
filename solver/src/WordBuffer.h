// A zeroed array of 64-bit words for the state store. Large ones ask the kernel for huge pages:
// the search reads them at random, and with small pages most reads would also miss the TLB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora::detail {

class WordBuffer {
 public:
  WordBuffer() = default;
  explicit WordBuffer(std::size_t size) : size_(size) {
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    const std::size_t bytes = size * sizeof(std::uint64_t);
    if (bytes >= hugePage) {
      const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
      words_ = static_cast<std::uint64_t*>(std::aligned_alloc(hugePage, rounded));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      // Only a hint: without huge pages the buffer works the same, just slower.
      if (words_ != nullptr) madvise(words_, rounded, MADV_HUGEPAGE);
#endif
      if (words_ != nullptr) std::memset(words_, 0, bytes);
    } else {
      words_ =
          static_cast<std::uint64_t*>(std::calloc(size == 0 ? 1 : size, sizeof(std::uint64_t)));
    }
    if (words_ == nullptr) throw std::bad_alloc();
  }
  WordBuffer(const WordBuffer&) = delete;
  WordBuffer& operator=(const WordBuffer&) = delete;
  WordBuffer(WordBuffer&& other) noexcept
      : words_(std::exchange(other.words_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  WordBuffer& operator=(WordBuffer&& other) noexcept {
    std::swap(words_, other.words_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~WordBuffer() { std::free(words_); }

  std::uint64_t& operator[](std::size_t i) { return words_[i]; }
  const std::uint64_t& operator[](std::size_t i) const { return words_[i]; }
  std::uint64_t* data() { return words_; }
  const std::uint64_t* data() const { return words_; }
  std::size_t size() const { return size_; }

 private:
  std::uint64_t* words_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace velmora::detail
