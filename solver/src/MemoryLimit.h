// What memory the system has for a search, and a running count that keeps one within a limit.
#pragma once

#include <atomic>
#include <cstddef>

namespace velmora::detail {

// Bytes the system reports available now (MemAvailable, and a cgroup's remaining limit where
// one applies), never more than the machine's physical memory.
std::size_t AvailableMemory();

// Bytes a search holds, counted before each allocation so that running out is a limit that
// the search reports, never a failed allocation.
class MemoryCount {
 public:
  explicit MemoryCount(std::size_t limit) : limit_(limit) {}

  // Counts `bytes` more if they fit within the limit; returns whether they did.
  bool Take(std::size_t bytes) {
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (bytes > limit_ || used > limit_ - bytes) {
        exhausted_.store(true, std::memory_order_relaxed);
        return false;
      }
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
  }
  void Give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

  std::size_t used() const { return used_.load(std::memory_order_relaxed); }
  std::size_t limit() const { return limit_; }
  // Whether a Take was ever refused.
  bool exhausted() const { return exhausted_.load(std::memory_order_relaxed); }

 private:
  std::size_t limit_;
  std::atomic<std::size_t> used_{0};
  std::atomic<bool> exhausted_{false};
};

}  // namespace velmora::detail
