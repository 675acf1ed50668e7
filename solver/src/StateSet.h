// The states the guided search has found, each with the fewest presses known to reach it: a
// hash set in many shards, each with its own lock, that threads insert into at once. A slot
// holds a key and its presses + 1 (0 marks an empty slot) in a field of a width the caller
// picks. Keys of up to two words are first scrambled by a permutation of their bits, whose top
// bits pick the shard and whose next bits pick the home slot within it: a slot keeps only the
// bits below those, how far it lies past its home, and the presses, in as many bits as they
// need. Wider keys (whole boards) are kept as they are, the presses beside.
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
  // A packed key lies at most 127 slots past its home: keeping the shards' runs short (Robin
  // Hood probing) leaves far fewer even at 15 slots in 16 full.
  static constexpr int widestDisplacementBits = 7;

  enum class Offer {
    Added,        // a new state
    Lowered,      // a known state, now reached with fewer presses
    Known,        // a known state, reached before with as few presses or fewer
    StateLimit,   // a new state, but the state limit is reached
    MemoryLimit,  // a new state, but the memory limit does not allow the set to grow
    PressLimit,   // more presses than the presses field records; nothing was stored
  };

  // Keys of `words` words of which the low `keyBits` bits are used, with presses fields of
  // `pressBits` bits (1 to widestPressBits). Tests narrow the displacement field to see the
  // shards grow when a key would lie further from home than it records.
  StateSet(int words, int keyBits, int pressBits, std::size_t maxStates, MemoryCount& memory,
           int displacementBits = widestDisplacementBits);
  ~StateSet();
  StateSet(const StateSet&) = delete;
  StateSet& operator=(const StateSet&) = delete;

  // Whether keys are packed into slots of their own width, rather than kept whole.
  static bool Packs(int words, int keyBits, int pressBits);
  // Bits one slot takes in a shard of `capacity` slots: packed slots narrow as the shards grow,
  // since more of a key's bits pick its home.
  static std::size_t SlotBits(int words, int keyBits, int pressBits, std::size_t capacity);
  // Bytes one slot takes, rounded up, in shards of 2^16 slots (a set of a few hundred million
  // states), for estimates of how many states fit.
  static std::size_t SlotBytes(int words, int keyBits, int pressBits);
  std::size_t slotBytes() const { return SlotBytes(words_, keyBits_, pressBits_); }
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
    if (slots != nullptr) __builtin_prefetch(slots + HomeBit(probe, capacity) / 8);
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

  // How a shard of some capacity lays out its packed slots: the top bits of a key's rest that
  // its home slot stands for, the bits below them that the slot keeps, and the bits of a slot,
  // from the rest's bits up: those kept, the displacement from home, the mark.
  struct Layout {
    std::uint8_t quotientBits = 0;
    std::uint8_t remainderBits = 0;
    std::uint8_t slotBits = 0;
    std::uint8_t strideBits = 0;  // slotBits, or whole bytes where one load would not hold it
  };

  // A cache line of its own, so that one shard's lock does not slow down its neighbours.
  struct alignas(64) Shard {
    mutable SpinLock lock;
    // capacity slots of strideBits (packed) or slotBytes_ (kept whole), then room for one
    // unaligned load; zeroed
    PageArray slots;
    std::size_t capacity = 0;
    std::size_t count = 0;
    int growths = 0;  // arrays the shard has had
    Layout layout;    // packed
    // The same slots and capacity for Prefetch, which reads them without the lock.
    std::atomic<const std::uint8_t*> seenSlots{nullptr};
    std::atomic<std::size_t> seenCapacity{0};
  };

  // Where a key belongs: its shard, and its place within the shard as a fraction of 2^32 for
  // keys kept whole, the bits below the shard's for packed keys.
  struct Probe {
    std::size_t shard;
    std::uint32_t spot;
    SlotValue rest;
  };

  // A packed key's slot, or the slot where it belongs, `distance` slots past its home.
  struct Place {
    std::size_t slot;
    unsigned distance;
    bool found;
  };

  // Packed slots are read 16 bytes at a time.
  static constexpr std::size_t loadBytes = sizeof(SlotValue);

  Probe ProbeFor(const std::uint64_t* key) const;
  SlotValue Scramble(SlotValue key) const;
  SlotValue Unscramble(SlotValue value) const;
  std::uint64_t Hash(const std::uint64_t* key) const;  // of keys kept whole

  Layout LayoutFor(std::size_t capacity) const;
  // The slot where a packed key's rest has its home, and back: the homes of different top bits
  // are different slots, since a shard has at least as many slots as those bits have values.
  static std::size_t Home(SlotValue rest, const Layout& layout, std::size_t capacity) {
    const auto quotient = static_cast<std::uint64_t>(rest >> layout.remainderBits);
    return static_cast<std::size_t>((quotient * capacity) >> layout.quotientBits);
  }
  static std::uint64_t QuotientOf(std::size_t home, const Layout& layout, std::size_t capacity) {
    return ((std::uint64_t{home} << layout.quotientBits) + capacity - 1) / capacity;
  }
  // The first bit of the slot where a probe starts, in a shard of `capacity` slots.
  std::size_t HomeBit(const Probe& probe, std::size_t capacity) const;

  SlotValue Read(const Shard& shard, std::size_t slot) const {
    const std::size_t bit = slot * shard.layout.strideBits;
    SlotValue value;
    std::memcpy(&value, shard.slots.get() + bit / 8, loadBytes);
    return (value >> (bit % 8)) & LowBits(shard.layout.slotBits);
  }
  // Only the slot's own bits change: the bytes it shares with its neighbours keep theirs.
  static void Write(Shard& shard, std::size_t slot, SlotValue value) {
    const std::size_t bit = slot * shard.layout.strideBits;
    std::uint8_t* at = shard.slots.get() + bit / 8;
    SlotValue stored;
    std::memcpy(&stored, at, loadBytes);
    const int shift = static_cast<int>(bit % 8);
    stored = (stored & ~(LowBits(shard.layout.slotBits) << shift)) | value << shift;
    std::memcpy(at, &stored, loadBytes);
  }
  static SlotValue LowBits(int bits) {
    return bits >= 128 ? ~SlotValue{0} : (SlotValue{1} << bits) - 1;
  }
  // Where a packed slot's mark starts, above the bits it keeps and its displacement.
  int MarkShift(const Layout& layout) const { return layout.remainderBits + displacementBits_; }
  unsigned Displacement(const Layout& layout, SlotValue value) const {
    return static_cast<unsigned>((value >> layout.remainderBits) & LowBits(displacementBits_));
  }
  // Probing runs on past the last slot to the first.
  static std::size_t Next(const Shard& shard, std::size_t slot) {
    return slot + 1 == shard.capacity ? 0 : slot + 1;
  }
  const std::uint8_t* WholeAt(const Shard& shard, std::size_t slot) const {
    return shard.slots.get() + slot * slotBytes_;
  }
  std::uint8_t* WholeAt(Shard& shard, std::size_t slot) const {
    return shard.slots.get() + slot * slotBytes_;
  }
  unsigned Mark(const Shard& shard, std::size_t slot) const {
    if (packed_) return static_cast<unsigned>(Read(shard, slot) >> MarkShift(shard.layout));
    std::uint16_t mark;
    std::memcpy(&mark, WholeAt(shard, slot) + keyBytes_, sizeof mark);
    return mark;
  }
  void SetMark(Shard& shard, std::size_t slot, unsigned mark) const;
  // The rest of the packed key in `slot`, from its home and the bits it keeps.
  SlotValue RestAt(const Shard& shard, std::size_t slot) const;
  void KeyOf(std::size_t shardIndex, const Shard& shard, std::size_t slot,
             std::uint64_t* key) const;

  // Packed: where the key of `rest` is, or where it belongs.
  Place Seek(const Shard& shard, SlotValue rest) const;
  template <class Word>
  Place SeekIn(const Shard& shard, SlotValue rest) const;
  // Stores it there, moving on by a slot the keys that lie nearer their homes from there on;
  // false, with nothing changed, where a key would lie further from home than its slot records.
  bool Settle(Shard& shard, const Place& place, SlotValue rest, unsigned mark) const;
  // Kept whole: the slot holding the key, or the empty slot where it belongs.
  std::size_t FindWhole(const Shard& shard, const std::uint64_t* key, std::uint32_t spot) const;

  // At least `capacity` slots: as many as the pages of that many hold.
  std::size_t Fitted(std::size_t capacity) const;
  // The capacity of shard `index` after `growths` arrays, more than `least`.
  std::size_t CapacityAt(int growths, std::size_t index, std::size_t least) const;
  // Bytes that a shard of `capacity` slots holds.
  std::size_t Held(std::size_t capacity) const;
  bool Grow(Shard& shard);
  // Moves every key of `shard` into `grown`, an empty array of its capacity; false where a
  // packed key would lie further from home than its slot records.
  bool MoveInto(const Shard& shard, Shard& grown) const;
  // Frees a shard's old array, or keeps a mapped one, still counted, for ReleaseRetired.
  void Retire(PageArray slots, std::size_t held);

  int words_;
  int keyBits_;
  int pressBits_;
  bool packed_;
  int shardBits_;
  int restBits_;  // packed: key bits below the shard's
  int displacementBits_;
  std::size_t keyBytes_;   // kept whole: bytes of the key, before the mark
  std::size_t slotBytes_;  // kept whole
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
