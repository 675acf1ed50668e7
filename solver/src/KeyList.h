// The keys of one open bucket of the guided search, each packed into as many bytes as the key
// uses, in chunks that every chunk but the last fills. Chunks are never copied to grow, and a
// list joins another by taking its chunks, so a list holds little more than its keys. Full-size
// chunks come from a pool that all lists of a search share, so that a chunk one thread frees
// is the next one any thread takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "MemoryLimit.h"

namespace velmora::detail {

class ChunkPool {
 public:
  static constexpr std::size_t chunkBytes = std::size_t{16} << 10;

  explicit ChunkPool(MemoryCount& memory) : memory_(memory) {}
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;
  ~ChunkPool();

  // A chunk of chunkBytes, or nullptr if the memory limit or the system refuses a new one.
  std::uint8_t* Take();
  // A chunk back for reuse; it stays counted as held.
  void Give(std::uint8_t* chunk);
  MemoryCount& memory() { return memory_; }

 private:
  MemoryCount& memory_;
  std::mutex lock_;
  std::vector<std::uint8_t*> free_;
  std::size_t made_ = 0;
};

class KeyList {
 public:
  // Keys of `words` words of which the low `bytes` bytes are used.
  KeyList(int words, std::size_t bytes, ChunkPool& pool)
      : words_(static_cast<std::size_t>(words)), bytes_(bytes), pool_(&pool) {}
  KeyList(KeyList&& other) noexcept;
  KeyList& operator=(KeyList&& other) noexcept;
  KeyList(const KeyList&) = delete;
  KeyList& operator=(const KeyList&) = delete;
  ~KeyList() { Clear(); }

  // Appends a key, if the memory limit allows the chunk it may need.
  bool Append(const std::uint64_t* key) {
    if (chunks_.empty() || chunks_.back().size == chunks_.back().capacity) {
      if (!AddChunk()) return false;
    }
    Chunk& last = chunks_.back();
    std::memcpy(last.bytes + last.size * bytes_, key, bytes_);
    ++last.size;
    ++size_;
    return true;
  }
  // Takes all of `other`'s keys, which is left empty; false if the memory limit refused the
  // chunk that the last keys needed (then some of `other`'s keys are lost with it).
  bool Join(KeyList& other);
  // Gives all chunks back.
  void Clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes of the chunks, with their entries in the list.
  std::size_t MemoryBytes() const;

  // Reads keys by index: after Index, Locate gives the chunk that holds key `index`, from
  // which Read reads it and the keys after it; `index` must be below size().
  struct Place {
    std::size_t chunk = 0;
    std::size_t first = 0;  // index of the chunk's first key
  };
  void Index();
  Place Locate(std::size_t index) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    const auto chunk = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return Place{chunk, starts_[chunk]};
  }
  // Reads key `index` of the chunk at `place` (or of a later chunk) into `key`, moving `place`.
  void Read(std::size_t index, Place& place, std::uint64_t* key) const {
    while (index >= place.first + chunks_[place.chunk].size) {
      place.first += chunks_[place.chunk].size;
      ++place.chunk;
    }
    std::fill(key, key + words_, std::uint64_t{0});
    std::memcpy(key, chunks_[place.chunk].bytes + (index - place.first) * bytes_, bytes_);
  }

 private:
  struct Chunk {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;  // keys
    std::size_t size = 0;
    bool pooled = false;  // a full-size chunk of the pool; else allocated for this list
  };

  bool AddChunk();
  void Release(Chunk& chunk);

  std::size_t words_;
  std::size_t bytes_;
  ChunkPool* pool_;
  std::vector<Chunk> chunks_;
  std::vector<std::size_t> starts_;  // by Index: each chunk's first key
  std::size_t size_ = 0;
};

}  // namespace velmora::detail
