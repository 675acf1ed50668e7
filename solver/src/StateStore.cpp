// Open addressing with linear probing over state indices; keys live in fixed-size chunks so
// that growing never copies them.
#include "StateStore.h"

#include <algorithm>

namespace velmora::detail {

namespace {
// The table starts with 4096 slots and doubles from there, so its size stays a power of two and
// size - 1 serves as the mask that wraps a probe.
constexpr int initialBits = 12;
}

StateStore::StateStore(int words) : words_(words), table_(std::size_t{1} << initialBits) {
  shift_ = 64 - initialBits;
}

std::uint64_t StateStore::Hash(const std::uint64_t* key) const {
  std::uint64_t hash = 0x243F6A8885A308D3ULL;
  for (int i = 0; i < words_; ++i) {
    hash = (hash ^ key[i]) * 0x9E3779B97F4A7C15ULL;
    // Multiplying carries bits only upwards, so the high half is folded down for the next round to
    // spread.
    hash ^= hash >> 32;
  }
  return hash * 0xD6E8FEB86659FD93ULL;
}

bool StateStore::Equal(const std::uint64_t* a, const std::uint64_t* b) const {
  for (int i = 0; i < words_; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::uint32_t StateStore::Find(const std::uint64_t* key, std::uint64_t hash) const {
  const std::size_t mask = table_.size() - 1;
  const std::uint64_t tag = Tag(hash);
  for (std::size_t slot = Slot(hash);; slot = (slot + 1) & mask) {
    const std::uint64_t entry = table_[slot];
    // An empty slot ends the probe: Add fills the first free slot, no entry is ever removed, and
    // the half-empty table guarantees one.
    if (entry == 0) return none;
    if ((entry & ~std::uint64_t{0xFFFFFFFF}) != tag) continue;
    // The low half is at least 1, so the subtraction never borrows from the tag, which the cast
    // then drops.
    const auto index = static_cast<std::uint32_t>(entry - 1);
    if (Equal(Key(index), key)) return index;
  }
}

std::uint32_t StateStore::Add(const std::uint64_t* key, std::uint64_t hash, std::uint32_t parent,
                              std::uint8_t move) {
  // Keep the table at most half full: linear probing past that makes the probes for a state
  // not yet stored grow long quickly.
  if (2 * (size_ + 1) > table_.size()) Grow();
  const auto index = static_cast<std::uint32_t>(size_);
  if ((index >> chunkBits) >= chunks_.size()) {
    chunks_.emplace_back((std::size_t{1} << chunkBits) * static_cast<std::size_t>(words_));
  }
  std::uint64_t* stored =
      chunks_[index >> chunkBits].data() + (index & chunkMask) * static_cast<std::size_t>(words_);
  std::copy(key, key + words_, stored);
  // Parent and move share 32 bits: parent 5 with move 2 gives 22. Hence parents stay below maxSize
  // and moves below 4.
  links_.push_back(parent << 2 | move);
  ++size_;

  const std::size_t mask = table_.size() - 1;
  std::size_t slot = Slot(hash);
  while (table_[slot] != 0) slot = (slot + 1) & mask;
  // The + 1 keeps state 0 from looking like an empty slot.
  table_[slot] = Tag(hash) | (index + 1);
  return index;
}

void StateStore::Grow() {
  WordBuffer old(table_.size() * 2);
  std::swap(old, table_);
  // One more hash bit now picks the slot, so home slot s becomes 2s or 2s + 1.
  --shift_;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const std::uint64_t entry = old[i];
    if (entry == 0) continue;
    // The entry's tag stands in for the hash, so no key is read or hashed again.
    std::size_t slot = Slot(entry);
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = entry;
  }
}

std::size_t StateStore::MemoryBytes() const {
  return chunks_.size() * (std::size_t{1} << chunkBits) * static_cast<std::size_t>(words_) * 8 +
         links_.capacity() * sizeof(std::uint32_t) + table_.size() * sizeof(std::uint64_t);
}

}  // namespace velmora::detail
