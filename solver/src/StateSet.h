// The states the guided search has found, each with the fewest presses known to reach it: a
// hash set in many shards, each with its own lock, that threads insert into at once. The
// presses live in the top bits of each key's last word, which the codecs leave zero.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "MemoryLimit.h"

namespace velmora::detail {

class StateSet {
 public:
  static constexpr std::size_t shardCount = 1024;
  static constexpr int pressBits = 12;
  static constexpr int largestPresses = (1 << pressBits) - 2;
  static constexpr int pressShift = 64 - pressBits;
  // The bits of a key's last word that belong to the key.
  static constexpr std::uint64_t keyMask = (std::uint64_t{1} << pressShift) - 1;

  enum class Offer {
    Added,        // a new state
    Lowered,      // a known state, now reached with fewer presses
    Known,        // a known state, reached before with as few presses or fewer
    StateLimit,   // a new state, but the state limit is reached
    MemoryLimit,  // a new state, but the memory limit does not allow the set to grow
  };

  StateSet(int words, std::size_t maxStates, MemoryCount& memory);
  ~StateSet();
  StateSet(const StateSet&) = delete;
  StateSet& operator=(const StateSet&) = delete;

  std::uint64_t Hash(const std::uint64_t* key) const;
  // Records that `key` is reached with `presses` presses (at most largestPresses).
  Offer Insert(const std::uint64_t* key, std::uint64_t hash, int presses);
  // The presses recorded for `key`, or -1 if it is not stored.
  int Presses(const std::uint64_t* key, std::uint64_t hash) const;

  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  // Whether any state was ever found again with fewer presses than first.
  bool lowered() const { return lowered_.load(std::memory_order_relaxed); }
  std::size_t MemoryBytes() const;

  // Calls visit(key, presses) for every state of one shard; no insert may run meanwhile.
  template <class Visit>
  void VisitShard(std::size_t shard, Visit&& visit) const {
    const Shard& s = shards_[shard];
    const auto words = static_cast<std::size_t>(words_);
    for (std::size_t slot = 0; slot < s.capacity; ++slot) {
      const std::uint64_t* key = s.slots.get() + slot * words;
      const auto stored = static_cast<int>(key[words - 1] >> pressShift);
      if (stored != 0) visit(key, stored - 1);
    }
  }

 private:
  // A lock held for a few dozen instructions: spinning is cheaper than sleeping in the kernel.
  class SpinLock {
   public:
    void lock() {
      while (locked_.exchange(true, std::memory_order_acquire)) {
        while (locked_.load(std::memory_order_relaxed)) {
        }
      }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> locked_{false};
  };

  struct Shard {
    mutable SpinLock lock;
    std::unique_ptr<std::uint64_t[]> slots;
    std::size_t capacity = 0;  // slots
    std::size_t count = 0;
  };

  // The slot holding `key`, or the empty slot where it belongs.
  std::uint64_t* Find(const Shard& shard, const std::uint64_t* key, std::uint64_t hash) const;
  bool Grow(Shard& shard);

  int words_;
  std::size_t maxStates_;
  MemoryCount& memory_;
  std::atomic<std::size_t> size_{0};
  std::atomic<bool> lowered_{false};
  std::vector<Shard> shards_;
};

}  // namespace velmora::detail
