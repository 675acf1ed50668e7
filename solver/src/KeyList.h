// The keys of one open bucket of the guided search. New keys go raw, in as many bytes as a key
// uses, into the list's last chunk; once that chunk is full, or the list is sealed, its keys are
// sorted and packed into groups of a raw first key and the differences to the keys after it, in
// bytes of seven bits. Every group decodes on its own, so that threads read slices of a list by
// index in parallel. Chunks are never copied to grow but the raw one while it is small, and a
// list joins another by taking its chunks, so a list holds little more than its packed keys.
// Full-size chunks come from a pool that all lists of a search share, so that a chunk one
// thread frees is the next one any thread takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "MemoryLimit.h"

namespace velmora::detail {

__extension__ typedef unsigned __int128 PackedKey;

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
  // Keys in a packed group at most: few enough that a reader that starts within a group
  // decodes little before its key, many enough that the group's raw first key and its header
  // cost a fraction of a bit a key.
  static constexpr std::size_t groupKeys = 64;
  // A group's header: its keys (one byte), then its length in bytes (two).
  static constexpr std::size_t groupHeaderBytes = 3;

  // Keys of `words` words of which the low `bytes` bytes are used. Keys of more than two words
  // stay raw: whole boards differ in too many places to gain from packing.
  KeyList(int words, std::size_t bytes, ChunkPool& pool)
      : words_(static_cast<std::size_t>(words)),
        bytes_(bytes),
        packs_(bytes <= sizeof(PackedKey)),
        pool_(&pool) {}
  KeyList(KeyList&& other) noexcept;
  KeyList& operator=(KeyList&& other) noexcept;
  KeyList(const KeyList&) = delete;
  KeyList& operator=(const KeyList&) = delete;
  ~KeyList() { Clear(); }

  // Appends a key, if the memory limit allows the chunk it may need.
  bool Append(const std::uint64_t* key) {
    if (chunks_.empty() || chunks_.back().packed ||
        chunks_.back().used + bytes_ > chunks_.back().capacity) {
      if (!MakeRoom()) return false;
    }
    Chunk& last = chunks_.back();
    std::memcpy(last.bytes + last.used, key, bytes_);
    last.used += bytes_;
    ++last.size;
    ++size_;
    return true;
  }
  // Packs the raw keys of the last chunk; false if the memory limit refused the room (then the
  // list is as it was).
  bool Seal();
  // Takes all of `other`'s keys, which is left empty; false if the memory limit refused the
  // chunk that the last keys needed (then some of `other`'s keys are lost with it). Both lists
  // are sealed first.
  bool Join(KeyList& other);
  // Sorts every key into one run and packs them again, once the list has at least doubled
  // since it was last compacted: joins bring many short sorted runs, and the differences
  // between keys of one long run take fewer bytes. It needs room for the keys unpacked for a
  // moment, and does nothing where the limit has none; false if the memory limit refused the
  // room for the packed keys, which are then lost.
  bool Compact();
  bool CompactionDue() const { return packs_ && size_ >= compactFrom && size_ >= 2 * compacted_; }
  // Keys below which a list is never compacted: a few full chunks.
  static constexpr std::size_t compactFrom = std::size_t{16} << 10;

  // Gives all chunks back.
  void Clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes of the chunks, with their entries in the list.
  std::size_t MemoryBytes() const;

  // Reads keys by index: after Index, Locate gives the chunk that holds key `index`, from
  // which Read reads it and the keys after it; `index` must be below size(). Reading the keys
  // of a place one after another decodes each once.
  struct Place {
    std::size_t chunk = 0;
    std::size_t first = 0;  // index of the chunk's first key
    // Where the chunk is packed: the group that the cursor is in, and the cursor.
    std::size_t group = 0;       // the group's first byte in the chunk
    std::size_t groupFirst = 0;  // index of the group's first key
    std::size_t groupEnd = 0;    // index after the group's last key
    std::size_t next = 0;        // index of the key that the cursor reads next
    std::size_t offset = 0;      // the cursor's byte in the chunk
    PackedKey last = 0;          // the key before the cursor
  };
  void Index();
  Place Locate(std::size_t index) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    const auto chunk = static_cast<std::size_t>(after - starts_.begin()) - 1;
    Place place;
    place.chunk = chunk;
    place.first = place.groupFirst = place.groupEnd = place.next = starts_[chunk];
    return place;
  }
  // Reads key `index` of the chunk at `place` (or of a later chunk) into `key`, moving `place`.
  void Read(std::size_t index, Place& place, std::uint64_t* key) const {
    while (index >= place.first + chunks_[place.chunk].size) {
      place.first += chunks_[place.chunk].size;
      ++place.chunk;
      place.group = 0;
      place.groupFirst = place.groupEnd = place.next = place.first;
    }
    const Chunk& chunk = chunks_[place.chunk];
    std::fill(key, key + words_, std::uint64_t{0});
    if (!chunk.packed) {
      std::memcpy(key, chunk.bytes + (index - place.first) * bytes_, bytes_);
      return;
    }
    if (index == place.next && index < place.groupEnd) {
      place.last += ReadDifference(chunk.bytes, place.offset);
      ++place.next;
    } else {
      Seek(chunk, index, place);
    }
    std::memcpy(key, &place.last, bytes_);
  }

 private:
  struct Chunk {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;  // bytes
    std::size_t used = 0;      // bytes
    std::size_t size = 0;      // keys
    bool pooled = false;       // a full-size chunk of the pool; else allocated for this list
    bool packed = false;       // groups of packed keys; else raw keys
  };

  // The difference at `offset` of a packed chunk's `bytes`, moving `offset` past it.
  static PackedKey ReadDifference(const std::uint8_t* bytes, std::size_t& offset) {
    PackedKey value = 0;
    unsigned shift = 0;
    for (;;) {
      const std::uint8_t byte = bytes[offset++];
      value |= static_cast<PackedKey>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
      shift += 7;
    }
  }
  // The keys of the group that starts at `group`, and its length in bytes, from its header.
  static std::size_t GroupKeys(const std::uint8_t* group) { return group[0]; }
  static std::size_t GroupBytes(const std::uint8_t* group) {
    return std::size_t{group[1]} | (std::size_t{group[2]} << 8);
  }
  // Moves `place`, in packed `chunk`, to key `index` and reads it into place.last.
  void Seek(const Chunk& chunk, std::size_t index, Place& place) const;

  // Room for one more raw key at the end: a larger raw chunk, or a new one after the full raw
  // chunk is packed.
  bool MakeRoom();
  // A new chunk at the end, raw or packed, of at least `bytes` bytes and, below a pool chunk,
  // about as many as the list holds.
  bool AddChunk(std::size_t bytes, bool packed);
  // Sorts and packs the keys of the last chunk, which is raw, and releases it.
  bool Pack();
  template <typename Word>
  bool PackAs(const Chunk& raw);
  // Packs `keys`, sorted, into groups after the last packed chunk.
  template <typename Word>
  bool PackSorted(const Word* keys, std::size_t count);
  template <typename Word>
  bool CompactAs();
  // Appends a group of `length` bytes with `keys` keys after the last packed chunk's groups.
  bool PutGroup(const std::uint8_t* group, std::size_t length, std::size_t keys);
  void Release(Chunk& chunk);

  std::size_t words_;
  std::size_t bytes_;
  bool packs_;  // whether full raw chunks are packed
  ChunkPool* pool_;
  std::vector<Chunk> chunks_;
  std::vector<std::size_t> starts_;  // by Index: each chunk's first key
  std::size_t size_ = 0;
  std::size_t compacted_ = 0;  // keys when the list was last compacted
};

}  // namespace velmora::detail
