// The states the guided search has found, each with the fewest presses known to reach it: a
// hash set in many shards, each with its own lock, that threads insert into at once. A slot
// holds a key and its presses + 1 (0 marks an empty slot) in a field of a width the caller
// picks. Keys of up to two words are first scrambled by a permutation of their bits, whose top
// bits pick the shard: a slot keeps only the bits below those, packed with the presses into as
// few bytes as they need. Wider keys (whole boards) are kept as they are, the presses beside.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MemoryLimit.h"
#include "PageArray.h"

namespace velmora::detail {

__extension__ typedef unsigned __int128 SlotValue;

class StateSet {
 public:
  // Many shards: few threads ever wait for one, and the bits that pick a shard are bits that no
  // slot keeps.
  static constexpr std::size_t shardCount = 4096;
  // The presses field that most searches start with: up to 510 presses.
  static constexpr int embeddedBits = 9;
  // The widest presses field.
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
  static std::size_t SlotBytes(int words, int keyBits, int pressBits);
  std::size_t slotBytes() const { return slotBytes_; }
  // The most presses a state can be recorded with.
  int largestPresses() const { return (1 << pressBits_) - 2; }

  // Records that `key` is reached with `presses` presses. Unless `counted`, the state limit is
  // not checked and a new state is not counted in size(): the caller has made sure that the
  // limit leaves room and adds the new states with Count.
  Offer Insert(const std::uint64_t* key, int presses, bool counted = true);
  // Counts `added` states inserted without counting; no counted insert may run meanwhile.
  void Count(std::size_t added) { size_.fetch_add(added, std::memory_order_relaxed); }
  std::size_t maxStates() const { return maxStates_; }
  // The presses recorded for `key`, or -1 if it is not stored.
  int Presses(const std::uint64_t* key) const;
  // Starts fetching the slot where `key` is looked for into the cache, without waiting for it
  // or taking the shard's lock: what it reads may be a moment old, and a prefetch never fails.
  void Prefetch(const std::uint64_t* key) const {
    const Probe probe = ProbeFor(key);
    const Shard& shard = shards_[probe.shard];
    __builtin_prefetch(&shard, 1);
    const std::uint8_t* slots = shard.seenSlots.load(std::memory_order_relaxed);
    const std::size_t capacity = shard.seenCapacity.load(std::memory_order_relaxed);
    if (slots != nullptr) {
      __builtin_prefetch(slots + ((std::uint64_t{probe.spot} * capacity) >> 32) * slotBytes_);
    }
  }

  // Unmaps the arrays that shards have grown out of since the last call; returns whether there
  // were any. Unmapping stalls every thread of the process a moment, so the search does it
  // between its buckets, when the other threads wait (and the memory count has it done at once
  // when the limit is reached); until then the arrays stay counted.
  bool ReleaseRetired();

  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  // Whether any state was ever found again with fewer presses than first.
  bool lowered() const { return lowered_.load(std::memory_order_relaxed); }
  std::size_t MemoryBytes() const;

  // Calls visit(key) for every state of one shard stored with `presses` presses; no insert may
  // run meanwhile.
  template <class Visit>
  void VisitShard(std::size_t shard, int presses, Visit&& visit) const {
    const Shard& s = shards_[shard];
    const auto mark = static_cast<unsigned>(presses + 1);
    std::vector<std::uint64_t> key(static_cast<std::size_t>(words_));
    for (std::size_t slot = 0; slot < s.capacity; ++slot) {
      if (Mark(s, slot) != mark) continue;
      KeyOf(shard, s, slot, key.data());
      visit(static_cast<const std::uint64_t*>(key.data()));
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
    // capacity slots of slotBytes_, then room for one unaligned load; zeroed
    PageArray slots;
    std::size_t capacity = 0;
    std::size_t count = 0;
    int growths = 0;  // arrays the shard has had
    // The same slots and capacity for Prefetch, which reads them without the lock.
    std::atomic<const std::uint8_t*> seenSlots{nullptr};
    std::atomic<std::size_t> seenCapacity{0};
  };

  // Where a key belongs: its shard, its place within the shard as a fraction of 2^32, and for
  // packed slots the bits that the slot keeps.
  struct Probe {
    std::size_t shard;
    std::uint32_t spot;
    SlotValue rest;
  };

  // Packed slots are read 16 bytes at a time.
  static constexpr std::size_t loadBytes = sizeof(SlotValue);

  Probe ProbeFor(const std::uint64_t* key) const;
  SlotValue Scramble(SlotValue key) const;
  SlotValue Unscramble(SlotValue value) const;
  std::uint64_t Hash(const std::uint64_t* key) const;  // of keys kept whole
  std::uint32_t SpotOfRest(SlotValue rest) const;

  const std::uint8_t* SlotAt(const Shard& shard, std::size_t slot) const {
    return shard.slots.get() + slot * slotBytes_;
  }
  std::uint8_t* SlotAt(Shard& shard, std::size_t slot) const {
    return shard.slots.get() + slot * slotBytes_;
  }
  SlotValue Load(const Shard& shard, std::size_t slot) const {
    SlotValue value;
    std::memcpy(&value, SlotAt(shard, slot), loadBytes);
    return value & slotMask_;
  }
  unsigned Mark(const Shard& shard, std::size_t slot) const {
    if (packed_) return static_cast<unsigned>(Load(shard, slot) >> restBits_);
    std::uint16_t mark;
    std::memcpy(&mark, SlotAt(shard, slot) + keyBytes_, sizeof mark);
    return mark;
  }
  void KeyOf(std::size_t shardIndex, const Shard& shard, std::size_t slot,
             std::uint64_t* key) const;

  // The slot holding the probed key, or the empty slot where it belongs.
  std::size_t Find(const Shard& shard, const std::uint64_t* key, const Probe& probe) const;
  void Store(Shard& shard, std::size_t slot, const std::uint64_t* key, const Probe& probe,
             unsigned mark) const;
  void SetMark(Shard& shard, std::size_t slot, unsigned mark) const;
  // The capacity of shard `index` after `growths` arrays, more than `least`.
  std::size_t CapacityAt(int growths, std::size_t index, std::size_t least) const;
  // Bytes that a shard of `capacity` slots holds.
  std::size_t Held(std::size_t capacity) const;
  bool Grow(Shard& shard);
  // Frees a shard's old array, or keeps a mapped one, still counted, for ReleaseRetired.
  void Retire(PageArray slots, std::size_t held);

  int words_;
  int keyBits_;
  int pressBits_;
  bool packed_;
  int shardBits_;
  int restBits_;          // packed: key bits a slot keeps, below the mark
  std::size_t keyBytes_;  // kept whole: bytes of the key, before the mark
  std::size_t slotBytes_;
  SlotValue slotMask_ = 0;  // packed: the bits of a 16-byte load that belong to the slot
  SlotValue restMask_ = 0;
  SlotValue keyMask_ = 0;
  int half_ = 0;  // the scrambling's shift
  std::size_t maxStates_;
  MemoryCount& memory_;
  std::vector<Shard> shards_;
  std::mutex retiredLock_;
  std::vector<PageArray> retired_;  // mapped, still counted
  // Written while the members above are read on every insert: each on a cache line of its own.
  alignas(64) std::atomic<std::size_t> size_{0};
  alignas(64) std::atomic<bool> lowered_{false};
};

}  // namespace velmora::detail
