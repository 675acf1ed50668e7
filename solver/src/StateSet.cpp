// Linear probing within a shard; a shard grows by a quarter when it is 85 % full, one shard at
// a time, so that growing never doubles the memory the whole set holds.
#include "StateSet.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace velmora::detail {

namespace {
constexpr int shardBits = 10;
constexpr std::size_t firstCapacity = 16;
}  // namespace

StateSet::StateSet(int words, int keyBits, int pressBits, std::size_t maxStates,
                   MemoryCount& memory)
    : words_(words),
      pressBits_(pressBits),
      embedded_(Embedded(words, keyBits, pressBits)),
      keyMask_(embedded_ ? (std::uint64_t{1} << (64 - pressBits)) - 1 : ~std::uint64_t{0}),
      slotBytes_(SlotBytes(words, keyBits, pressBits)),
      maxStates_(maxStates),
      memory_(memory),
      shards_(shardCount) {
  static_assert(shardCount == std::size_t{1} << shardBits);
  if (pressBits < 1 || pressBits > widestPressBits) {
    throw std::invalid_argument("a presses field of " + std::to_string(pressBits) + " bits");
  }
}

StateSet::~StateSet() { memory_.Give(MemoryBytes()); }

std::uint64_t StateSet::Hash(const std::uint64_t* key) const {
  std::uint64_t hash = 0x243F6A8885A308D3ULL;
  for (int i = 0; i < words_; ++i) {
    hash = (hash ^ key[i]) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  }
  hash *= 0xD6E8FEB86659FD93ULL;
  return hash ^ (hash >> 32);
}

std::size_t StateSet::Find(const Shard& shard, const std::uint64_t* key, std::uint64_t hash) const {
  const auto words = static_cast<std::size_t>(words_);
  // The low 32 bits pick the slot; the top bits picked the shard.
  std::size_t slot = static_cast<std::size_t>(((hash & 0xFFFFFFFF) * shard.capacity) >> 32);
  for (;; slot = slot + 1 == shard.capacity ? 0 : slot + 1) {
    if (Mark(shard, slot) == 0) return slot;
    const std::uint64_t* stored = shard.keys.get() + slot * words;
    if (std::equal(stored, stored + words - 1, key) &&
        (stored[words - 1] & keyMask_) == key[words - 1]) {
      return slot;
    }
  }
}

bool StateSet::Grow(Shard& shard) {
  const std::size_t capacity =
      shard.capacity == 0 ? firstCapacity : shard.capacity + shard.capacity / 4;
  const auto words = static_cast<std::size_t>(words_);
  const std::size_t bytes = capacity * slotBytes_;
  if (!memory_.Take(bytes)) return false;
  Shard grown;
  grown.keys.reset(new (std::nothrow) std::uint64_t[capacity * words]());
  if (!embedded_) grown.presses.reset(new (std::nothrow) std::uint16_t[capacity]());
  if (!grown.keys || (!embedded_ && !grown.presses)) {
    memory_.Give(bytes);
    return false;
  }
  grown.capacity = capacity;
  std::vector<std::uint64_t> key(words);
  for (std::size_t slot = 0; slot < shard.capacity; ++slot) {
    const unsigned mark = Mark(shard, slot);
    if (mark == 0) continue;
    const std::uint64_t* stored = shard.keys.get() + slot * words;
    std::copy(stored, stored + words, key.begin());
    key[words - 1] &= keyMask_;
    const std::size_t target = Find(grown, key.data(), Hash(key.data()));
    std::copy(key.begin(), key.end(), grown.keys.get() + target * words);
    SetMark(grown, target, mark);
  }
  memory_.Give(shard.capacity * slotBytes_);
  shard.keys = std::move(grown.keys);
  shard.presses = std::move(grown.presses);
  shard.capacity = capacity;
  return true;
}

StateSet::Offer StateSet::Insert(const std::uint64_t* key, std::uint64_t hash, int presses,
                                 bool counted) {
  // A larger mark would run into the key's bits, or wrap to the empty slot's 0.
  if (presses > largestPresses()) return Offer::PressLimit;
  Shard& shard = shards_[hash >> (64 - shardBits)];
  const std::lock_guard<SpinLock> hold(shard.lock);
  const auto words = static_cast<std::size_t>(words_);
  const auto mark = static_cast<unsigned>(presses + 1);
  if (shard.capacity != 0) {
    const std::size_t slot = Find(shard, key, hash);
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
  if ((shard.count + 1) * 20 > shard.capacity * 17 && !Grow(shard)) {
    if (counted) size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::MemoryLimit;
  }
  const std::size_t slot = Find(shard, key, hash);
  std::copy(key, key + words, shard.keys.get() + slot * words);
  SetMark(shard, slot, mark);
  ++shard.count;
  return Offer::Added;
}

int StateSet::Presses(const std::uint64_t* key, std::uint64_t hash) const {
  const Shard& shard = shards_[hash >> (64 - shardBits)];
  const std::lock_guard<SpinLock> hold(shard.lock);
  if (shard.capacity == 0) return -1;
  return static_cast<int>(Mark(shard, Find(shard, key, hash))) - 1;
}

std::size_t StateSet::MemoryBytes() const {
  std::size_t slots = 0;
  for (const Shard& shard : shards_) slots += shard.capacity;
  return slots * slotBytes_;
}

}  // namespace velmora::detail
