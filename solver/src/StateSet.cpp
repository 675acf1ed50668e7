// Linear probing within a shard; a shard grows by a quarter when it is 85 % full (an eighth at
// 15 slots in 16 once half the memory is held), one shard at a time, so that growing never
// doubles the memory the whole set holds. Packed keys are kept in order of their homes (Robin
// Hood probing): a key that lies further from its home than the one in a slot takes that slot,
// and the runs stay short enough for a small displacement field.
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

int ShardBitsFor(int keyBits) { return std::min(shardBits, keyBits); }

// A slot is read with one 16-byte load from the byte where it starts, so it holds at most
// 121 bits from any bit of that byte, or 128 from its first.
constexpr int unalignedBits = 121;
constexpr int loadBits = 128;

// The rest's top bits that a shard's home slots stand for: as many as its capacity has slots
// for, so that every value has a home of its own.
int QuotientBits(std::size_t capacity, int restBits) {
  const int fit = static_cast<int>(std::bit_width(capacity)) - 1;
  return std::clamp(fit, 0, std::min(restBits, 31));
}

int PackedBits(int keyBits, int pressBits, int displacementBits, int quotientBits) {
  return keyBits - ShardBitsFor(keyBits) - quotientBits + displacementBits + pressBits;
}

int StrideBits(int slotBits) {
  return slotBits <= unalignedBits ? slotBits : (slotBits + 7) / 8 * 8;
}

constexpr std::size_t estimateCapacity = std::size_t{1} << 16;

}  // namespace

bool StateSet::Packs(int words, int keyBits, int pressBits) {
  return words <= 2 && PackedBits(keyBits, pressBits, widestDisplacementBits, 0) <= loadBits;
}

StateSet::Layout StateSet::LayoutFor(std::size_t capacity) const {
  Layout layout;
  const int quotient = QuotientBits(capacity, restBits_);
  const int slot = PackedBits(keyBits_, pressBits_, displacementBits_, quotient);
  layout.quotientBits = static_cast<std::uint8_t>(quotient);
  layout.remainderBits = static_cast<std::uint8_t>(restBits_ - quotient);
  layout.slotBits = static_cast<std::uint8_t>(slot);
  layout.strideBits = static_cast<std::uint8_t>(StrideBits(slot));
  return layout;
}

std::size_t StateSet::Held(std::size_t capacity) const {
  const std::size_t bytes =
      packed_ ? (capacity * LayoutFor(capacity).strideBits + 7) / 8 : capacity * slotBytes_;
  return RoundedToPages(bytes + loadBytes);
}

std::size_t StateSet::Fitted(std::size_t capacity) const {
  // Packed slots may narrow with more slots, never widen.
  const std::size_t room = (Held(capacity) - loadBytes) * 8;
  return room / (packed_ ? LayoutFor(capacity).strideBits : slotBytes_ * 8);
}

std::size_t StateSet::CapacityAt(int growths, std::size_t index, std::size_t least) const {
  // Each shard's sizes are a quarter apart, and a different fraction of a quarter for
  // different shards, so that they grow at different times: the memory the set holds follows
  // its states, rather than jumping by a quarter at once.
  const double offset = static_cast<double>(index % 8) / 8;
  const auto wanted = static_cast<std::size_t>(static_cast<double>(firstCapacity) *
                                               std::pow(1.25, growths - 1 + offset));
  return Fitted(std::max(wanted, least + 1));
}

std::size_t StateSet::SlotBits(int words, int keyBits, int pressBits, std::size_t capacity) {
  if (!Packs(words, keyBits, pressBits)) {
    return (static_cast<std::size_t>(words) * sizeof(std::uint64_t) + sizeof(std::uint16_t)) * 8;
  }
  const int rest = keyBits - ShardBitsFor(keyBits);
  return static_cast<std::size_t>(StrideBits(
      PackedBits(keyBits, pressBits, widestDisplacementBits, QuotientBits(capacity, rest))));
}

std::size_t StateSet::SlotBytes(int words, int keyBits, int pressBits) {
  return (SlotBits(words, keyBits, pressBits, estimateCapacity) + 7) / 8;
}

StateSet::StateSet(int words, int keyBits, int pressBits, std::size_t maxStates,
                   MemoryCount& memory, int displacementBits)
    : words_(words),
      keyBits_(keyBits),
      pressBits_(pressBits),
      packed_(Packs(words, keyBits, pressBits)),
      shardBits_(packed_ ? ShardBitsFor(keyBits) : shardBits),
      restBits_(keyBits - shardBits_),
      displacementBits_(displacementBits),
      keyBytes_(static_cast<std::size_t>(words) * sizeof(std::uint64_t)),
      slotBytes_(keyBytes_ + sizeof(std::uint16_t)),
      maxStates_(maxStates),
      memory_(memory),
      shards_(shardCount) {
  static_assert(shardCount == std::size_t{1} << shardBits);
  if (pressBits < 1 || pressBits > widestPressBits) {
    throw std::invalid_argument("a presses field of " + std::to_string(pressBits) + " bits");
  }
  if (displacementBits < 1 || displacementBits > widestDisplacementBits) {
    throw std::invalid_argument("a displacement field of " + std::to_string(displacementBits) +
                                " bits");
  }
  if (packed_) {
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

StateSet::Probe StateSet::ProbeFor(const std::uint64_t* key) const {
  if (!packed_) {
    const std::uint64_t hash = Hash(key);
    return Probe{static_cast<std::size_t>(hash >> (64 - shardBits)),
                 static_cast<std::uint32_t>(hash), 0};
  }
  const SlotValue value = Scramble(words_ == 2 ? Wide(key[1], key[0]) : SlotValue{key[0]});
  return Probe{static_cast<std::size_t>(value >> restBits_), 0, value & restMask_};
}

std::size_t StateSet::HomeBit(const Probe& probe, std::size_t capacity) const {
  if (!packed_) return ((std::uint64_t{probe.spot} * capacity) >> 32) * slotBytes_ * 8;
  const Layout layout = LayoutFor(capacity);
  return Home(probe.rest, layout, capacity) * layout.strideBits;
}

SlotValue StateSet::RestAt(const Shard& shard, std::size_t slot) const {
  const Layout& layout = shard.layout;
  const SlotValue value = Read(shard, slot);
  const std::size_t displacement = Displacement(layout, value);
  const std::size_t home =
      slot >= displacement ? slot - displacement : slot + shard.capacity - displacement;
  return SlotValue{QuotientOf(home, layout, shard.capacity)} << layout.remainderBits |
         (value & LowBits(layout.remainderBits));
}

void StateSet::KeyOf(std::size_t shardIndex, const Shard& shard, std::size_t slot,
                     std::uint64_t* key) const {
  if (!packed_) {
    std::memcpy(key, WholeAt(shard, slot), keyBytes_);
    return;
  }
  const SlotValue x = Unscramble(SlotValue{shardIndex} << restBits_ | RestAt(shard, slot));
  key[0] = static_cast<std::uint64_t>(x);
  if (words_ == 2) key[1] = static_cast<std::uint64_t>(x >> 64);
}

StateSet::Place StateSet::Seek(const Shard& shard, SlotValue rest) const {
  // Most slots are read with one 8-byte load from any bit of a byte.
  return shard.layout.slotBits + 7 <= 64 ? SeekIn<std::uint64_t>(shard, rest)
                                         : SeekIn<SlotValue>(shard, rest);
}

template <class Word>
StateSet::Place StateSet::SeekIn(const Shard& shard, SlotValue rest) const {
  const auto low = [](int bits) {
    return bits >= static_cast<int>(sizeof(Word)) * 8 ? ~Word{0} : (Word{1} << bits) - 1;
  };
  const Layout& layout = shard.layout;
  const int markShift = MarkShift(layout);
  const Word slotBits = low(layout.slotBits);
  const Word keyBits = low(markShift);
  const Word kept = static_cast<Word>(rest) & low(layout.remainderBits);
  const Word farthest = low(displacementBits_);
  const std::uint8_t* slots = shard.slots.get();
  std::size_t slot = Home(rest, layout, shard.capacity);
  for (unsigned distance = 0;; ++distance) {
    const std::size_t bit = slot * layout.strideBits;
    Word value;
    std::memcpy(&value, slots + bit / 8, sizeof value);
    value = (value >> (bit % 8)) & slotBits;
    if (value >> markShift == 0) return {slot, distance, false};
    if ((value & keyBits) == (kept | Word{distance} << layout.remainderBits)) {
      return {slot, distance, true};
    }
    // Keys are in order of their homes: one nearer its own home than this key would be to
    // its home lies past where this key belongs. A full field ends every search.
    if (((value >> layout.remainderBits) & farthest) < distance) return {slot, distance, false};
    slot = Next(shard, slot);
  }
}

bool StateSet::Settle(Shard& shard, const Place& place, SlotValue rest, unsigned mark) const {
  const Layout& layout = shard.layout;
  const auto farthest = static_cast<unsigned>(LowBits(displacementBits_));
  if (place.distance > farthest) return false;
  const int markShift = MarkShift(layout);
  // The run from the place to the first empty slot moves on by one, each key one slot further
  // from home.
  std::size_t empty = place.slot;
  for (SlotValue value = Read(shard, empty); value >> markShift != 0;
       empty = Next(shard, empty), value = Read(shard, empty)) {
    if (Displacement(layout, value) == farthest) return false;
  }
  const SlotValue further = SlotValue{1} << layout.remainderBits;
  for (std::size_t slot = empty; slot != place.slot;) {
    const std::size_t before = slot == 0 ? shard.capacity - 1 : slot - 1;
    Write(shard, slot, Read(shard, before) + further);
    slot = before;
  }
  Write(shard, place.slot,
        (rest & LowBits(layout.remainderBits)) | SlotValue{place.distance} << layout.remainderBits |
            SlotValue{mark} << markShift);
  return true;
}

std::size_t StateSet::FindWhole(const Shard& shard, const std::uint64_t* key,
                                std::uint32_t spot) const {
  std::size_t slot = static_cast<std::size_t>((std::uint64_t{spot} * shard.capacity) >> 32);
  for (;; slot = Next(shard, slot)) {
    if (Mark(shard, slot) == 0 || std::memcmp(WholeAt(shard, slot), key, keyBytes_) == 0) {
      return slot;
    }
  }
}

void StateSet::SetMark(Shard& shard, std::size_t slot, unsigned mark) const {
  if (packed_) {
    const int markShift = MarkShift(shard.layout);
    Write(shard, slot, (Read(shard, slot) & LowBits(markShift)) | SlotValue{mark} << markShift);
    return;
  }
  const auto field = static_cast<std::uint16_t>(mark);
  std::memcpy(WholeAt(shard, slot) + keyBytes_, &field, sizeof field);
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

bool StateSet::MoveInto(const Shard& shard, Shard& grown) const {
  std::vector<std::uint64_t> key(static_cast<std::size_t>(words_));
  for (std::size_t slot = 0; slot < shard.capacity; ++slot) {
    const unsigned mark = Mark(shard, slot);
    if (mark == 0) continue;
    if (packed_) {
      const SlotValue rest = RestAt(shard, slot);
      if (!Settle(grown, Seek(grown, rest), rest, mark)) return false;
      continue;
    }
    std::memcpy(key.data(), WholeAt(shard, slot), keyBytes_);
    const auto spot = static_cast<std::uint32_t>(Hash(key.data()));
    // The keys are all different: the first empty slot from the key's own is its place.
    std::memcpy(WholeAt(grown, FindWhole(grown, key.data(), spot)), WholeAt(shard, slot),
                slotBytes_);
  }
  return true;
}

bool StateSet::Grow(Shard& shard) {
  const auto index = static_cast<std::size_t>(&shard - shards_.data());
  Shard grown;
  std::size_t least = shard.capacity;
  // Once half the memory is held, shards grow by an eighth: on average they are fuller when the
  // limit stops the search, for more time spent moving keys where the memory is what counts.
  const bool tight = shard.capacity != 0 && memory_.halfHeld();
  // A shard whose keys would lie too far from home in the new array grows once more: that
  // takes luck far beyond anything a search meets, but the set holds its keys even then.
  int growths = shard.growths + 1;
  // Past the sizes a shard grew to in eighths, a quarter on.
  while (!tight && CapacityAt(growths, index, 0) <= least + least / 8) ++growths;
  for (;; ++growths) {
    grown.capacity = tight ? Fitted(least + least / 8) : CapacityAt(growths, index, least);
    grown.layout = LayoutFor(grown.capacity);
    const std::size_t held = Held(grown.capacity);
    if (!memory_.Take(held)) return false;
    grown.slots = AllocatePages(held);
    if (!grown.slots) {
      memory_.Give(held);
      memory_.Refused();
      return false;
    }
    if (MoveInto(shard, grown)) {
      shard.growths = growths;
      break;
    }
    grown.slots.reset();
    memory_.Give(held);
    least = grown.capacity;
  }
  if (shard.capacity != 0) Retire(std::move(shard.slots), Held(shard.capacity));
  shard.slots = std::move(grown.slots);
  shard.capacity = grown.capacity;
  shard.layout = grown.layout;
  shard.seenSlots.store(shard.slots.get(), std::memory_order_relaxed);
  shard.seenCapacity.store(shard.capacity, std::memory_order_relaxed);
  return true;
}

StateSet::Offer StateSet::Insert(const std::uint64_t* key, int presses, bool counted) {
  // A larger mark would run into the key's bits, or wrap to the empty slot's 0.
  if (presses > largestPresses()) return Offer::PressLimit;
  const Probe probe = ProbeFor(key);
  Shard& shard = shards_[probe.shard];
  const std::lock_guard<SpinLock> hold(shard.lock);
  const auto mark = static_cast<unsigned>(presses + 1);
  Place place{};
  const std::size_t soughtIn = shard.capacity;
  if (shard.capacity != 0) {
    std::size_t slot = 0;
    bool found = false;
    if (packed_) {
      place = Seek(shard, probe.rest);
      slot = place.slot;
      found = place.found;
    } else {
      slot = FindWhole(shard, key, probe.spot);
      found = Mark(shard, slot) != 0;
    }
    if (found) {
      if (Mark(shard, slot) <= mark) return Offer::Known;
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
  const auto refuse = [&] {
    if (counted) size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::MemoryLimit;
  };
  // A shard grows at 85 %; once half the memory is held, only at 15 slots in 16, as one that
  // the memory limit keeps from growing fills on to that. Probing slows down, but only in a
  // search that the memory binds, where fuller shards hold more states: small shards grow by
  // a whole page, a fifth or more of their size, and at 85 % were left 70 % full.
  const bool fuller = (shard.count + 1) * 16 > shard.capacity * 15;
  const bool due = (shard.count + 1) * 20 > shard.capacity * 17 && (fuller || !memory_.halfHeld());
  if (due && !Grow(shard) && (memory_.refused() || fuller)) return refuse();
  if (packed_) {
    if (shard.capacity != soughtIn) place = Seek(shard, probe.rest);
    // A key that would lie too far from home makes the shard grow before it is full.
    while (!Settle(shard, place, probe.rest, mark)) {
      if (!Grow(shard)) return refuse();
      place = Seek(shard, probe.rest);
    }
  } else {
    const std::size_t slot = FindWhole(shard, key, probe.spot);
    std::memcpy(WholeAt(shard, slot), key, keyBytes_);
    SetMark(shard, slot, mark);
  }
  ++shard.count;
  return Offer::Added;
}

int StateSet::Presses(const std::uint64_t* key) const {
  const Probe probe = ProbeFor(key);
  const Shard& shard = shards_[probe.shard];
  const std::lock_guard<SpinLock> hold(shard.lock);
  if (shard.capacity == 0) return -1;
  if (packed_) {
    const Place place = Seek(shard, probe.rest);
    return place.found ? static_cast<int>(Mark(shard, place.slot)) - 1 : -1;
  }
  return static_cast<int>(Mark(shard, FindWhole(shard, key, probe.spot))) - 1;
}

std::size_t StateSet::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const Shard& shard : shards_) {
    if (shard.capacity != 0) bytes += Held(shard.capacity);
  }
  return bytes;
}

}  // namespace velmora::detail
