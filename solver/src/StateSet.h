// The states the guided search has found, each with the fewest presses known to reach it: a
// hash set in many shards, each with its own lock, that threads insert into at once. A slot
// holds a key and its presses + 1 (0 marks an empty slot) in a field of a width the caller
// picks: in the top bits of the key's last word where the key leaves them free, else in a
// 16-bit array beside the keys.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "MemoryLimit.h"

namespace velmora::detail {

class StateSet {
 public:
  static constexpr std::size_t shardCount = 1024;
  // The presses field that fits beside most keys in their last word: up to 4094 presses.
  static constexpr int embeddedBits = 12;
  // The widest presses field: the array beside the keys holds 16 bits.
  static constexpr int widestPressBits = 16;

  enum class Offer {
    Added,        // a new state
    Lowered,      // a known state, now reached with fewer presses
    Known,        // a known state, reached before with as few presses or fewer
    StateLimit,   // a new state, but the state limit is reached
    MemoryLimit,  // a new state, but the memory limit does not allow the set to grow
    PressLimit,   // more presses than the presses field records; nothing was stored
  };

  // Keys of `words` words of which the low `keyBits` bits are used, with presses fields of
  // `pressBits` bits (1 to widestPressBits).
  StateSet(int words, int keyBits, int pressBits, std::size_t maxStates, MemoryCount& memory);
  ~StateSet();
  StateSet(const StateSet&) = delete;
  StateSet& operator=(const StateSet&) = delete;

  // Bytes one slot takes.
  static std::size_t SlotBytes(int words, int keyBits, int pressBits) {
    return static_cast<std::size_t>(words) * sizeof(std::uint64_t) +
           (Embedded(words, keyBits, pressBits) ? 0 : sizeof(std::uint16_t));
  }
  // The most presses a state can be recorded with.
  int largestPresses() const { return (1 << pressBits_) - 2; }

  std::uint64_t Hash(const std::uint64_t* key) const;
  // Records that `key` is reached with `presses` presses. Unless
  // `counted`, the state limit is not checked and a new state is not counted in size(): the
  // caller has made sure that the limit leaves room and adds the new states with Count.
  Offer Insert(const std::uint64_t* key, std::uint64_t hash, int presses, bool counted = true);
  // Counts `added` states inserted without counting; no counted insert may run meanwhile.
  void Count(std::size_t added) { size_.fetch_add(added, std::memory_order_relaxed); }
  std::size_t maxStates() const { return maxStates_; }
  // The presses recorded for `key`, or -1 if it is not stored.
  int Presses(const std::uint64_t* key, std::uint64_t hash) const;

  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  // Whether any state was ever found again with fewer presses than first.
  bool lowered() const { return lowered_.load(std::memory_order_relaxed); }
  std::size_t MemoryBytes() const;

  // Calls visit(key, presses) for every state of one shard, the key without its presses; no
  // insert may run meanwhile.
  template <class Visit>
  void VisitShard(std::size_t shard, Visit&& visit) const {
    const Shard& s = shards_[shard];
    const auto words = static_cast<std::size_t>(words_);
    std::vector<std::uint64_t> key(words);
    for (std::size_t slot = 0; slot < s.capacity; ++slot) {
      const unsigned mark = Mark(s, slot);
      if (mark == 0) continue;
      const std::uint64_t* stored = s.keys.get() + slot * words;
      std::copy(stored, stored + words, key.begin());
      key[words - 1] &= keyMask_;
      visit(key.data(), static_cast<int>(mark) - 1);
    }
  }

 private:
  // A lock held for a few dozen instructions: spinning is cheaper than sleeping in the kernel.
  class SpinLock {
   public:
    void lock() {
      while (locked_.exchange(true, std::memory_order_acquire)) {
        // A shard that grows holds its lock longer: then let another thread run.
        for (int spins = 0; locked_.load(std::memory_order_relaxed); ++spins) {
          if (spins >= 64) std::this_thread::yield();
        }
      }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> locked_{false};
  };

  // A cache line of its own, so that one shard's lock does not slow down its neighbours.
  struct alignas(64) Shard {
    mutable SpinLock lock;
    std::unique_ptr<std::uint64_t[]> keys;
    std::unique_ptr<std::uint16_t[]> presses;  // unless embedded: presses + 1, 0 when empty
    std::size_t capacity = 0;                  // slots
    std::size_t count = 0;
  };

  static bool Embedded(int words, int keyBits, int pressBits) {
    return words * 64 - keyBits >= pressBits;
  }
  unsigned Mark(const Shard& shard, std::size_t slot) const {
    if (!embedded_) return shard.presses[slot];
    return static_cast<unsigned>(shard.keys[(slot + 1) * static_cast<std::size_t>(words_) - 1] >>
                                 (64 - pressBits_));
  }
  void SetMark(Shard& shard, std::size_t slot, unsigned mark) const {
    if (!embedded_) {
      shard.presses[slot] = static_cast<std::uint16_t>(mark);
      return;
    }
    std::uint64_t& last = shard.keys[(slot + 1) * static_cast<std::size_t>(words_) - 1];
    last = (last & keyMask_) | std::uint64_t{mark} << (64 - pressBits_);
  }

  // The slot holding `key`, or the empty slot where it belongs.
  std::size_t Find(const Shard& shard, const std::uint64_t* key, std::uint64_t hash) const;
  bool Grow(Shard& shard);

  int words_;
  int pressBits_;
  bool embedded_;
  std::uint64_t keyMask_;  // the bits of a stored key's last word that belong to the key
  std::size_t slotBytes_;
  std::size_t maxStates_;
  MemoryCount& memory_;
  std::vector<Shard> shards_;
  // Written while the members above are read on every insert: each on a cache line of its own.
  alignas(64) std::atomic<std::size_t> size_{0};
  alignas(64) std::atomic<bool> lowered_{false};
};

}  // namespace velmora::detail
