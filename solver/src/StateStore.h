// The states found so far: their keys, in the order found, a hash index over them, and for each
// the state it was reached from and the key that reached it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "WordBuffer.h"

namespace velmora::detail {

class StateStore {
 public:
  static constexpr std::uint32_t none = 0xFFFFFFFF;

  explicit StateStore(int words);

  // The index of the state with this key, or none.
  std::uint32_t Find(const std::uint64_t* key, std::uint64_t hash) const;
  // Stores a state that Find did not find; returns its index.
  std::uint32_t Add(const std::uint64_t* key, std::uint64_t hash, std::uint32_t parent,
                    std::uint8_t move);

  const std::uint64_t* Key(std::uint32_t index) const {
    return chunks_[index >> chunkBits].data() +
           (index & chunkMask) * static_cast<std::size_t>(words_);
  }
  std::uint32_t Parent(std::uint32_t index) const { return links_[index] >> 2; }
  std::uint8_t Move(std::uint32_t index) const {
    return static_cast<std::uint8_t>(links_[index] & 3);
  }

  std::size_t size() const { return size_; }
  // Bytes held now: keys, links and the hash index.
  std::size_t MemoryBytes() const;

  std::uint64_t Hash(const std::uint64_t* key) const;
  // Asks the processor to fetch the slot that a lookup of this hash will read first.
  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&table_[Slot(hash)]); }

  // Largest index a link can hold.
  static constexpr std::size_t maxSize = std::size_t{1} << 30;

 private:
  static constexpr int chunkBits = 16;
  static constexpr std::uint32_t chunkMask = (1U << chunkBits) - 1;

  bool Equal(const std::uint64_t* a, const std::uint64_t* b) const;
  std::size_t Slot(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }
  // The slot takes the top bits of the hash, the tag the top 32, so a tag gives its slot back.
  static std::uint64_t Tag(std::uint64_t hash) { return hash & ~std::uint64_t{0xFFFFFFFF}; }
  void Grow();

  int words_;
  std::size_t size_ = 0;
  std::vector<WordBuffer> chunks_;
  std::vector<std::uint32_t> links_;  // parent << 2 | move
  // Per slot: the hash's top 32 bits above the state index + 1; 0 for an empty slot. The hash
  // bits let a probe pass other states without reading their keys.
  WordBuffer table_;
  int shift_ = 0;
};

}  // namespace velmora::detail
