// Linear probing within a shard; a shard grows by a quarter when it is 85 % full, one shard at
// a time, so that growing never doubles the memory the whole set holds. Packed slots are found
// by their top bits, which the scrambling spreads evenly.
#include "StateSet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace velmora::detail {

namespace {

static_assert(std::endian::native == std::endian::little, "slots are read as little-endian");

constexpr int shardBits = 12;
constexpr std::size_t firstCapacity = 16;

constexpr SlotValue Wide(std::uint64_t high, std::uint64_t low) {
  return SlotValue{high} << 64 | low;
}
// Odd, so that multiplying by them modulo 2^bits is a permutation; and their inverses.
constexpr SlotValue firstFactor = Wide(0x9E3779B97F4A7C15ULL, 0xF39CC0605CEDC835ULL);
constexpr SlotValue secondFactor = Wide(0xD6E8FEB86659FD93ULL, 0xC2B2AE3D27D4EB4FULL);
constexpr SlotValue Inverse(SlotValue odd) {
  SlotValue inverse = odd;  // right in the low 3 bits; each step doubles the bits that are
  for (int step = 0; step < 7; ++step) inverse *= 2 - odd * inverse;
  return inverse;
}
constexpr SlotValue firstInverse = Inverse(firstFactor);
constexpr SlotValue secondInverse = Inverse(secondFactor);
static_assert(firstFactor * firstInverse == 1 && secondFactor * secondInverse == 1);

SlotValue LowBits(int bits) { return bits >= 128 ? ~SlotValue{0} : (SlotValue{1} << bits) - 1; }

int ShardBitsFor(int keyBits) { return std::min(shardBits, keyBits); }

std::size_t PackedBytes(int keyBits, int pressBits) {
  return static_cast<std::size_t>(keyBits - ShardBitsFor(keyBits) + pressBits + 7) / 8;
}

bool Packs(int words, int keyBits, int pressBits) {
  return words <= 2 && PackedBytes(keyBits, pressBits) <= sizeof(SlotValue);
}

}  // namespace

std::size_t StateSet::Held(std::size_t capacity) const {
  return RoundedToPages(capacity * slotBytes_ + loadBytes);
}

std::size_t StateSet::CapacityAt(int growths, std::size_t index, std::size_t least) const {
  // Each shard's sizes are a quarter apart, and a different fraction of a quarter for
  // different shards, so that they grow at different times: the memory the set holds follows
  // its states, rather than jumping by a quarter at once.
  const double offset = static_cast<double>(index % 8) / 8;
  const auto wanted = static_cast<std::size_t>(static_cast<double>(firstCapacity) *
                                               std::pow(1.25, growths - 1 + offset));
  const std::size_t capacity = std::max(wanted, least + 1);
  // As many slots as the pages hold.
  return (RoundedToPages(capacity * slotBytes_ + loadBytes) - loadBytes) / slotBytes_;
}

std::size_t StateSet::SlotBytes(int words, int keyBits, int pressBits) {
  if (Packs(words, keyBits, pressBits)) return PackedBytes(keyBits, pressBits);
  return static_cast<std::size_t>(words) * sizeof(std::uint64_t) + sizeof(std::uint16_t);
}

StateSet::StateSet(int words, int keyBits, int pressBits, std::size_t maxStates,
                   MemoryCount& memory)
    : words_(words),
      keyBits_(keyBits),
      pressBits_(pressBits),
      packed_(Packs(words, keyBits, pressBits)),
      shardBits_(packed_ ? ShardBitsFor(keyBits) : shardBits),
      restBits_(keyBits - shardBits_),
      keyBytes_(static_cast<std::size_t>(words) * sizeof(std::uint64_t)),
      slotBytes_(SlotBytes(words, keyBits, pressBits)),
      maxStates_(maxStates),
      memory_(memory),
      shards_(shardCount) {
  static_assert(shardCount == std::size_t{1} << shardBits);
  if (pressBits < 1 || pressBits > widestPressBits) {
    throw std::invalid_argument("a presses field of " + std::to_string(pressBits) + " bits");
  }
  if (packed_) {
    slotMask_ = LowBits(static_cast<int>(slotBytes_) * 8);
    restMask_ = LowBits(restBits_);
    keyMask_ = LowBits(keyBits);
    half_ = (keyBits + 1) / 2;
  }
  // Arrays that shards have grown out of make room first when the limit is reached: unmapped
  // then, at a moment's stall.
  memory_.Reclaim([this] { return ReleaseRetired(); });
}

StateSet::~StateSet() {
  memory_.Reclaim({});
  ReleaseRetired();
  memory_.Give(MemoryBytes());
}

bool StateSet::ReleaseRetired() {
  const std::lock_guard<std::mutex> hold(retiredLock_);
  if (retired_.empty()) return false;
  for (const auto& slots : retired_) memory_.Give(slots.get_deleter().bytes);
  retired_.clear();
  return true;
}

// A permutation of the keyBits-bit numbers that spreads every bit of the key over the top
// bits. Each shift covers at least half the bits, so that x ^= x >> half_ undoes itself.
SlotValue StateSet::Scramble(SlotValue key) const {
  SlotValue x = key ^ key >> half_;
  x = (x * firstFactor) & keyMask_;
  x ^= x >> half_;
  return (x * secondFactor) & keyMask_;
}

SlotValue StateSet::Unscramble(SlotValue value) const {
  SlotValue x = (value * secondInverse) & keyMask_;
  x ^= x >> half_;
  x = (x * firstInverse) & keyMask_;
  return x ^ x >> half_;
}

std::uint64_t StateSet::Hash(const std::uint64_t* key) const {
  std::uint64_t hash = 0x243F6A8885A308D3ULL;
  for (int i = 0; i < words_; ++i) {
    hash = (hash ^ key[i]) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  }
  hash *= 0xD6E8FEB86659FD93ULL;
  return hash ^ (hash >> 32);
}

std::uint32_t StateSet::SpotOfRest(SlotValue rest) const {
  return static_cast<std::uint32_t>(restBits_ >= 32 ? rest >> (restBits_ - 32)
                                                    : rest << (32 - restBits_));
}

StateSet::Probe StateSet::ProbeFor(const std::uint64_t* key) const {
  if (!packed_) {
    const std::uint64_t hash = Hash(key);
    return Probe{static_cast<std::size_t>(hash >> (64 - shardBits)),
                 static_cast<std::uint32_t>(hash), 0};
  }
  const SlotValue value = Scramble(words_ == 2 ? Wide(key[1], key[0]) : SlotValue{key[0]});
  const SlotValue rest = value & restMask_;
  return Probe{static_cast<std::size_t>(value >> restBits_), SpotOfRest(rest), rest};
}

void StateSet::KeyOf(std::size_t shardIndex, const Shard& shard, std::size_t slot,
                     std::uint64_t* key) const {
  if (!packed_) {
    std::memcpy(key, SlotAt(shard, slot), keyBytes_);
    return;
  }
  const SlotValue value = SlotValue{shardIndex} << restBits_ | (Load(shard, slot) & restMask_);
  const SlotValue x = Unscramble(value);
  key[0] = static_cast<std::uint64_t>(x);
  if (words_ == 2) key[1] = static_cast<std::uint64_t>(x >> 64);
}

std::size_t StateSet::Find(const Shard& shard, const std::uint64_t* key, const Probe& probe) const {
  std::size_t slot = static_cast<std::size_t>((std::uint64_t{probe.spot} * shard.capacity) >> 32);
  for (;; slot = slot + 1 == shard.capacity ? 0 : slot + 1) {
    if (packed_) {
      const SlotValue stored = Load(shard, slot);
      if (stored >> restBits_ == 0 || (stored & restMask_) == probe.rest) return slot;
    } else {
      if (Mark(shard, slot) == 0 || std::memcmp(SlotAt(shard, slot), key, keyBytes_) == 0) {
        return slot;
      }
    }
  }
}

void StateSet::Store(Shard& shard, std::size_t slot, const std::uint64_t* key, const Probe& probe,
                     unsigned mark) const {
  if (packed_) {
    const SlotValue value = probe.rest | SlotValue{mark} << restBits_;
    std::memcpy(SlotAt(shard, slot), &value, slotBytes_);
    return;
  }
  std::memcpy(SlotAt(shard, slot), key, keyBytes_);
  SetMark(shard, slot, mark);
}

void StateSet::SetMark(Shard& shard, std::size_t slot, unsigned mark) const {
  if (packed_) {
    const SlotValue value = (Load(shard, slot) & restMask_) | SlotValue{mark} << restBits_;
    std::memcpy(SlotAt(shard, slot), &value, slotBytes_);
    return;
  }
  const auto field = static_cast<std::uint16_t>(mark);
  std::memcpy(SlotAt(shard, slot) + keyBytes_, &field, sizeof field);
}

void StateSet::Retire(PageArray slots, std::size_t held) {
  if (held >= mappedFrom) {
    try {
      const std::lock_guard<std::mutex> hold(retiredLock_);
      retired_.push_back(std::move(slots));
      return;
    } catch (const std::bad_alloc&) {
      // Without room to keep it, the array is unmapped now.
    }
  }
  slots.reset();
  memory_.Give(held);
}

bool StateSet::Grow(Shard& shard) {
  const auto index = static_cast<std::size_t>(&shard - shards_.data());
  const std::size_t capacity = CapacityAt(shard.growths + 1, index, shard.capacity);
  const std::size_t held = Held(capacity);
  if (!memory_.Take(held)) return false;
  Shard grown;
  grown.slots = AllocatePages(held);
  if (!grown.slots) {
    memory_.Give(held);
    memory_.Refused();
    return false;
  }
  grown.capacity = capacity;
  std::vector<std::uint64_t> key(static_cast<std::size_t>(words_));
  for (std::size_t slot = 0; slot < shard.capacity; ++slot) {
    if (Mark(shard, slot) == 0) continue;
    std::uint32_t spot = 0;
    if (packed_) {
      spot = SpotOfRest(Load(shard, slot) & restMask_);
    } else {
      std::memcpy(key.data(), SlotAt(shard, slot), keyBytes_);
      spot = static_cast<std::uint32_t>(Hash(key.data()));
    }
    // The keys are all different: the first empty slot from the key's own is its place.
    std::size_t target = static_cast<std::size_t>((std::uint64_t{spot} * capacity) >> 32);
    while (Mark(grown, target) != 0) target = target + 1 == capacity ? 0 : target + 1;
    std::memcpy(SlotAt(grown, target), SlotAt(shard, slot), slotBytes_);
  }
  if (shard.capacity != 0) Retire(std::move(shard.slots), Held(shard.capacity));
  shard.slots = std::move(grown.slots);
  shard.capacity = capacity;
  ++shard.growths;
  shard.seenSlots.store(shard.slots.get(), std::memory_order_relaxed);
  shard.seenCapacity.store(capacity, std::memory_order_relaxed);
  return true;
}

StateSet::Offer StateSet::Insert(const std::uint64_t* key, int presses, bool counted) {
  // A larger mark would run into the key's bits, or wrap to the empty slot's 0.
  if (presses > largestPresses()) return Offer::PressLimit;
  const Probe probe = ProbeFor(key);
  Shard& shard = shards_[probe.shard];
  const std::lock_guard<SpinLock> hold(shard.lock);
  const auto mark = static_cast<unsigned>(presses + 1);
  if (shard.capacity != 0) {
    const std::size_t slot = Find(shard, key, probe);
    const unsigned known = Mark(shard, slot);
    if (known != 0) {
      if (known <= mark) return Offer::Known;
      SetMark(shard, slot, mark);
      // Read on every expansion: written once, not on every lowering.
      if (!lowered_.load(std::memory_order_relaxed))
        lowered_.store(true, std::memory_order_relaxed);
      return Offer::Lowered;
    }
  }
  if (counted && size_.fetch_add(1, std::memory_order_relaxed) >= maxStates_) {
    size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::StateLimit;
  }
  // A shard that the memory limit keeps from growing fills on, up to 15 slots in 16: probing
  // slows down, but only for the last states before the search has to stop.
  if ((shard.count + 1) * 20 > shard.capacity * 17 && !Grow(shard) &&
      (memory_.refused() || (shard.count + 1) * 16 > shard.capacity * 15)) {
    if (counted) size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::MemoryLimit;
  }
  Store(shard, Find(shard, key, probe), key, probe, mark);
  ++shard.count;
  return Offer::Added;
}

int StateSet::Presses(const std::uint64_t* key) const {
  const Probe probe = ProbeFor(key);
  const Shard& shard = shards_[probe.shard];
  const std::lock_guard<SpinLock> hold(shard.lock);
  if (shard.capacity == 0) return -1;
  return static_cast<int>(Mark(shard, Find(shard, key, probe))) - 1;
}

std::size_t StateSet::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const Shard& shard : shards_) {
    if (shard.capacity != 0) bytes += Held(shard.capacity);
  }
  return bytes;
}

}  // namespace velmora::detail
