// What memory the system lets a search have, and a running count that keeps one within a limit.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace velmora::detail {

// The memory a process may still take before the system refuses it, and what sets that.
struct MemoryRoom {
  enum class Bound {
    Available,     // the memory available on the machine (MemAvailable)
    AddressSpace,  // the process's RLIMIT_AS
    DataSegment,   // the process's RLIMIT_DATA
    Cgroup,        // the memory limit of the process's cgroup or one above it
  };
  std::size_t bytes = 0;  // what is left now under the bound
  std::size_t limit = 0;  // the bound itself (for Available: what is available now)
  Bound bound = Bound::Available;
};

// The least room under the cgroup memory limits of the process's own cgroup and every cgroup
// above it, from the files under `root` ("/" on a running system): `root`/proc/self/cgroup names
// the cgroup, cgroup v2 under `root`/sys/fs/cgroup (memory.max, memory.current), v1 under
// `root`/sys/fs/cgroup/memory (memory.limit_in_bytes, memory.usage_in_bytes). Nothing when no
// cgroup has a limit.
std::optional<MemoryRoom> CgroupRoom(const std::string& root);

// The room under the process's RLIMIT_AS and RLIMIT_DATA (`addressSpace`, `data`: the soft
// limits, RLIM_INFINITY for none), less what the process maps now by `root`/proc/self/status
// (VmSize, VmData). Nothing when neither is limited.
std::optional<MemoryRoom> ProcessRoom(const std::string& root, unsigned long long addressSpace,
                                      unsigned long long data);

// The least room of all: the memory available, the process's limits and its cgroups'.
MemoryRoom SystemRoom();

// What sets `room`, for a reason: "address-space limit of 1024 MiB", "cgroup memory limit of
// 512 MiB", "2048 MiB available".
std::string RoomText(const MemoryRoom& room);

// Records that `bytes` of counted memory went back to the allocator, which keeps freed memory
// for itself: after a few MiB it is handed back to the system, so that memory the count gives to
// another allocation is not held twice.
void FreedToHeap(std::size_t bytes);
// The most freed memory the allocator may hold before FreedToHeap hands it back: a search sets
// it aside, since the system still counts it as the process's.
inline constexpr std::size_t heapSlackBytes = std::size_t{4} << 20;

// Bytes a search holds, counted before each allocation so that running out is a limit that
// the search reports, never a failed allocation.
class MemoryCount {
 public:
  explicit MemoryCount(std::size_t limit) : limit_(limit) {}

  // Counts `bytes` more if they fit within the limit, after the reclaimer has freed what it
  // can if they did not; returns whether they did.
  bool Take(std::size_t bytes) {
    if (Fits(bytes) || (reclaim_ && reclaim_() && Fits(bytes))) return true;
    exhausted_.store(true, std::memory_order_relaxed);
    return false;
  }
  // What frees memory that is counted but no longer needed, when a Take does not fit; returns
  // whether it freed any. Set before the search's threads start, cleared before it is gone.
  void Reclaim(std::function<bool()> reclaim) { reclaim_ = std::move(reclaim); }
  void Give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }
  // Counts `bytes` that a search holds aside from its stores, where the limit has room for them
  // (a search too small to need them may run without); never counts as a refusal.
  void SetAside(std::size_t bytes) {
    if (bytes <= limit_ / 4) used_.fetch_add(bytes, std::memory_order_relaxed);
  }
  // Records that the system refused an allocation that the limit allowed.
  void Refused() {
    refused_.store(true, std::memory_order_relaxed);
    exhausted_.store(true, std::memory_order_relaxed);
  }

  std::size_t used() const { return used_.load(std::memory_order_relaxed); }
  std::size_t limit() const { return limit_; }
  // Whether half the limit is held: from there the stores trade time for room.
  bool halfHeld() const { return used() >= limit_ / 2; }
  // Whether a Take was ever refused, or the system refused an allocation.
  bool exhausted() const { return exhausted_.load(std::memory_order_relaxed); }
  // Whether the system refused an allocation within the limit.
  bool refused() const { return refused_.load(std::memory_order_relaxed); }

 private:
  bool Fits(std::size_t bytes) {
    std::size_t used = used_.load(std::memory_order_relaxed);
    do {
      if (bytes > limit_ || used > limit_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
  }

  std::size_t limit_;
  std::function<bool()> reclaim_;
  std::atomic<std::size_t> used_{0};
  std::atomic<bool> exhausted_{false};
  std::atomic<bool> refused_{false};
};

}  // namespace velmora::detail
