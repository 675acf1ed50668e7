// Linear probing within a shard; a shard grows by a quarter when it is 85 % full, one shard at a
// time, so that growing never doubles the memory the whole set holds.
#include "StateSet.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace velmora::detail {

namespace {
constexpr int shardBits = 10;
constexpr std::size_t firstCapacity = 16;
}  // namespace

StateSet::StateSet(int words, std::size_t maxStates, MemoryCount& memory)
    : words_(words), maxStates_(maxStates), memory_(memory), shards_(shardCount) {
  static_assert(shardCount == std::size_t{1} << shardBits);
}

StateSet::~StateSet() { memory_.Give(MemoryBytes()); }

std::uint64_t StateSet::Hash(const std::uint64_t* key) const {
  std::uint64_t hash = 0x243F6A8885A308D3ULL;
  for (int i = 0; i < words_; ++i) {
    const std::uint64_t word = i == words_ - 1 ? key[i] & keyMask : key[i];
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  }
  hash *= 0xD6E8FEB86659FD93ULL;
  return hash ^ (hash >> 32);
}

std::uint64_t* StateSet::Find(const Shard& shard, const std::uint64_t* key,
                              std::uint64_t hash) const {
  const auto words = static_cast<std::size_t>(words_);
  // The low 32 bits pick the slot; the top bits picked the shard.
  std::size_t slot = static_cast<std::size_t>(((hash & 0xFFFFFFFF) * shard.capacity) >> 32);
  for (;; slot = slot + 1 == shard.capacity ? 0 : slot + 1) {
    std::uint64_t* stored = shard.slots.get() + slot * words;
    if ((stored[words - 1] >> pressShift) == 0) return stored;
    bool same = (stored[words - 1] & keyMask) == key[words - 1];
    for (std::size_t i = 0; same && i + 1 < words; ++i) same = stored[i] == key[i];
    if (same) return stored;
  }
}

bool StateSet::Grow(Shard& shard) {
  const std::size_t capacity =
      shard.capacity == 0 ? firstCapacity : shard.capacity + shard.capacity / 4;
  const auto words = static_cast<std::size_t>(words_);
  const std::size_t bytes = capacity * words * sizeof(std::uint64_t);
  if (!memory_.Take(bytes)) return false;
  std::unique_ptr<std::uint64_t[]> slots(new (std::nothrow) std::uint64_t[capacity * words]());
  if (!slots) {
    memory_.Give(bytes);
    return false;
  }
  Shard grown;
  grown.slots = std::move(slots);
  grown.capacity = capacity;
  for (std::size_t slot = 0; slot < shard.capacity; ++slot) {
    const std::uint64_t* key = shard.slots.get() + slot * words;
    if ((key[words - 1] >> pressShift) == 0) continue;
    std::uint64_t* target = Find(grown, key, Hash(key));
    std::copy(key, key + words, target);
  }
  memory_.Give(shard.capacity * words * sizeof(std::uint64_t));
  shard.slots = std::move(grown.slots);
  shard.capacity = capacity;
  return true;
}

StateSet::Offer StateSet::Insert(const std::uint64_t* key, std::uint64_t hash, int presses) {
  Shard& shard = shards_[hash >> (64 - shardBits)];
  const std::lock_guard<SpinLock> hold(shard.lock);
  const auto words = static_cast<std::size_t>(words_);
  const auto mark = static_cast<std::uint64_t>(presses + 1) << pressShift;
  if (shard.capacity != 0) {
    std::uint64_t* stored = Find(shard, key, hash);
    const std::uint64_t known = stored[words - 1] >> pressShift;
    if (known != 0) {
      if (known <= static_cast<std::uint64_t>(presses + 1)) return Offer::Known;
      stored[words - 1] = (stored[words - 1] & keyMask) | mark;
      lowered_.store(true, std::memory_order_relaxed);
      return Offer::Lowered;
    }
  }
  if (size_.fetch_add(1, std::memory_order_relaxed) >= maxStates_) {
    size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::StateLimit;
  }
  if ((shard.count + 1) * 20 > shard.capacity * 17 && !Grow(shard)) {
    size_.fetch_sub(1, std::memory_order_relaxed);
    return Offer::MemoryLimit;
  }
  std::uint64_t* stored = Find(shard, key, hash);
  std::copy(key, key + words, stored);
  stored[words - 1] |= mark;
  ++shard.count;
  return Offer::Added;
}

int StateSet::Presses(const std::uint64_t* key, std::uint64_t hash) const {
  const Shard& shard = shards_[hash >> (64 - shardBits)];
  const std::lock_guard<SpinLock> hold(shard.lock);
  if (shard.capacity == 0) return -1;
  const std::uint64_t* stored = Find(shard, key, hash);
  return static_cast<int>(stored[static_cast<std::size_t>(words_) - 1] >> pressShift) - 1;
}

std::size_t StateSet::MemoryBytes() const {
  std::size_t slots = 0;
  for (const Shard& shard : shards_) slots += shard.capacity;
  return slots * static_cast<std::size_t>(words_) * sizeof(std::uint64_t);
}

}  // namespace velmora::detail
