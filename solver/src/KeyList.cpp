// Lists start with a small raw chunk of their own that grows to a full-size chunk of the pool,
// whose keys are then packed into chunks that grow the same way.
#include "KeyList.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "PageArray.h"

namespace velmora::detail {

namespace {
constexpr std::size_t smallestChunkBytes = 256;

// The most bytes of a packed group: its header, its raw first key and the differences after
// it, each of seven bits a byte.
constexpr std::size_t largestGroupBytes =
    KeyList::groupHeaderBytes + sizeof(PackedKey) +
    (KeyList::groupKeys - 1) * ((sizeof(PackedKey) * 8 + 6) / 7);
static_assert(KeyList::groupKeys <= 0xFF && largestGroupBytes <= 0xFFFF,
              "a group's header holds its keys in one byte and its length in two");
static_assert(largestGroupBytes <= ChunkPool::chunkBytes);
}  // namespace

ChunkPool::~ChunkPool() {
  for (std::uint8_t* chunk : free_) std::free(chunk);
  memory_.Give(made_ * chunkBytes);
}

std::uint8_t* ChunkPool::Take() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!free_.empty()) {
      std::uint8_t* chunk = free_.back();
      free_.pop_back();
      return chunk;
    }
  }
  if (!memory_.Take(chunkBytes)) return nullptr;
  auto* chunk = static_cast<std::uint8_t*>(std::malloc(chunkBytes));
  try {
    if (chunk == nullptr) throw std::bad_alloc();
    const std::lock_guard<std::mutex> hold(lock_);
    // Room to give every chunk back without allocating then.
    if (free_.capacity() < made_ + 1) free_.reserve((made_ + 1) * 2);
    ++made_;
  } catch (const std::bad_alloc&) {
    std::free(chunk);
    memory_.Give(chunkBytes);
    memory_.Refused();
    return nullptr;
  }
  return chunk;
}

void ChunkPool::Give(std::uint8_t* chunk) {
  const std::lock_guard<std::mutex> hold(lock_);
  free_.push_back(chunk);
}

KeyList::KeyList(KeyList&& other) noexcept
    : words_(other.words_),
      bytes_(other.bytes_),
      packs_(other.packs_),
      pool_(other.pool_),
      chunks_(std::move(other.chunks_)),
      starts_(std::move(other.starts_)),
      size_(std::exchange(other.size_, 0)),
      compacted_(std::exchange(other.compacted_, 0)) {
  other.chunks_.clear();
  other.starts_.clear();
}

KeyList& KeyList::operator=(KeyList&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  words_ = other.words_;
  bytes_ = other.bytes_;
  packs_ = other.packs_;
  pool_ = other.pool_;
  chunks_ = std::move(other.chunks_);
  starts_ = std::move(other.starts_);
  size_ = std::exchange(other.size_, 0);
  compacted_ = std::exchange(other.compacted_, 0);
  other.chunks_.clear();
  other.starts_.clear();
  return *this;
}

std::size_t KeyList::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const Chunk& chunk : chunks_) bytes += chunk.capacity + sizeof(Chunk);
  return bytes;
}

void KeyList::Release(Chunk& chunk) {
  if (chunk.pooled) {
    pool_->Give(chunk.bytes);
    pool_->memory().Give(sizeof(Chunk));
  } else {
    std::free(chunk.bytes);
    pool_->memory().Give(chunk.capacity + sizeof(Chunk));
    FreedToHeap(chunk.capacity);
  }
  chunk = Chunk{};
}

void KeyList::Clear() {
  for (Chunk& chunk : chunks_) Release(chunk);
  chunks_.clear();
  starts_.clear();
  size_ = 0;
  compacted_ = 0;
}

bool KeyList::AddChunk(std::size_t bytes, bool packed) {
  MemoryCount& memory = pool_->memory();
  // The chunk's entry in the list is held too; its room is made first, so that a refusal of it
  // leaves no chunk taken.
  if (!memory.Take(sizeof(Chunk))) return false;
  if (chunks_.size() == chunks_.capacity()) {
    try {
      chunks_.reserve(std::max<std::size_t>(4, chunks_.size() * 2));
    } catch (const std::bad_alloc&) {
      memory.Give(sizeof(Chunk));
      memory.Refused();
      return false;
    }
  }
  Chunk chunk;
  chunk.packed = packed;
  // Raw chunks hold whole keys; packed ones about half the bytes the list's raw keys would take.
  std::size_t full = ChunkPool::chunkBytes;
  std::size_t wanted = std::max({bytes, smallestChunkBytes, packed ? size_ * bytes_ / 2 : 0});
  if (!packed) {
    full = std::max<std::size_t>(1, ChunkPool::chunkBytes / bytes_) * bytes_;
    wanted = std::max((wanted + bytes_ - 1) / bytes_, size_) * bytes_;
  }
  if (wanted >= full) {
    chunk.bytes = pool_->Take();
    chunk.capacity = full;
    chunk.pooled = true;
  } else if (memory.Take(wanted)) {
    chunk.bytes = static_cast<std::uint8_t*>(std::malloc(wanted));
    chunk.capacity = wanted;
    if (chunk.bytes == nullptr) {
      memory.Give(wanted);
      memory.Refused();
    }
  }
  if (chunk.bytes == nullptr) {
    memory.Give(sizeof(Chunk));
    return false;
  }
  chunks_.push_back(chunk);
  return true;
}

bool KeyList::MakeRoom() {
  if (!chunks_.empty() && !chunks_.back().packed && packs_) {
    const Chunk last = chunks_.back();
    if (!last.pooled) {
      // A small raw chunk is copied into one twice its size, so that keys are packed in runs
      // of a full chunk: the longer the sorted run, the smaller the differences.
      if (!AddChunk(last.capacity * 2, false)) return false;
      Chunk& grown = chunks_.back();
      std::memcpy(grown.bytes, last.bytes, last.used);
      grown.used = last.used;
      grown.size = last.size;
      const auto old = chunks_.end() - 2;
      Release(*old);
      chunks_.erase(old);
      return true;
    }
    if (!Pack()) return false;
  }
  return AddChunk(bytes_, false);
}

bool KeyList::Seal() {
  if (!packs_ || chunks_.empty() || chunks_.back().packed) return true;
  return Pack();
}

bool KeyList::Pack() {
  const Chunk raw = chunks_.back();
  chunks_.pop_back();
  // Where the packed keys begin, to put the list back as it was if their room is refused.
  const std::size_t count = chunks_.size();
  const Chunk before = count > 0 ? chunks_.back() : Chunk{};
  const auto restore = [&] {
    while (chunks_.size() > count) {
      Release(chunks_.back());
      chunks_.pop_back();
    }
    if (count > 0) chunks_.back() = before;
    chunks_.push_back(raw);
  };
  bool packed = false;
  try {
    packed = bytes_ <= sizeof(std::uint64_t) ? PackAs<std::uint64_t>(raw) : PackAs<PackedKey>(raw);
  } catch (...) {
    restore();
    throw;
  }
  if (!packed) {
    restore();
    return false;
  }
  Chunk done = raw;
  Release(done);
  return true;
}

template <typename Word>
bool KeyList::PackAs(const Chunk& raw) {
  // Sorted keys on the packing thread: a raw chunk's keys in words.
  thread_local std::vector<Word> keys;
  keys.resize(raw.size);
  for (std::size_t i = 0; i < raw.size; ++i) {
    Word key = 0;
    std::memcpy(&key, raw.bytes + i * bytes_, bytes_);
    keys[i] = key;
  }
  std::sort(keys.begin(), keys.end());
  return PackSorted(keys.data(), keys.size());
}

template <typename Word>
bool KeyList::PackSorted(const Word* keys, std::size_t count) {
  std::uint8_t group[largestGroupBytes];
  for (std::size_t begin = 0; begin < count; begin += groupKeys) {
    const std::size_t end = std::min(begin + groupKeys, count);
    std::size_t length = groupHeaderBytes;
    std::memcpy(group + length, &keys[begin], bytes_);
    length += bytes_;
    for (std::size_t i = begin + 1; i < end; ++i) {
      Word difference = keys[i] - keys[i - 1];
      while (difference >= 0x80) {
        group[length++] = static_cast<std::uint8_t>(difference | 0x80);
        difference >>= 7;
      }
      group[length++] = static_cast<std::uint8_t>(difference);
    }
    group[0] = static_cast<std::uint8_t>(end - begin);
    group[1] = static_cast<std::uint8_t>(length & 0xFF);
    group[2] = static_cast<std::uint8_t>(length >> 8);
    if (!PutGroup(group, length, end - begin)) return false;
  }
  return true;
}

bool KeyList::Compact() {
  if (!CompactionDue()) return true;
  return bytes_ <= sizeof(std::uint64_t) ? CompactAs<std::uint64_t>() : CompactAs<PackedKey>();
}

template <typename Word>
bool KeyList::CompactAs() {
  MemoryCount& memory = pool_->memory();
  const std::size_t unpacked = size_ * sizeof(Word);
  // Without room for the keys unpacked, the list stays as it is: only smaller than it could be.
  if (!memory.Take(unpacked)) return true;
  // In pages of their own, which go back to the system at once when freed.
  const PageArray array = AllocatePages(unpacked);
  if (!array) {
    memory.Give(unpacked);
    return true;
  }
  auto* const keys = reinterpret_cast<Word*>(array.get());
  Index();
  Place place = Locate(0);
  std::uint64_t key[2] = {};
  for (std::size_t i = 0; i < size_; ++i) {
    Read(i, place, key);
    std::memcpy(&keys[i], key, sizeof(Word));
  }
  const std::size_t size = size_;
  Clear();
  size_ = size;
  std::sort(keys, keys + size);
  bool packed = false;
  try {
    packed = PackSorted(keys, size);
  } catch (...) {
    memory.Give(unpacked);
    throw;
  }
  memory.Give(unpacked);
  compacted_ = size_;
  if (!packed) Clear();
  return packed;
}

bool KeyList::PutGroup(const std::uint8_t* group, std::size_t length, std::size_t keys) {
  if (chunks_.empty() || !chunks_.back().packed ||
      chunks_.back().used + length > chunks_.back().capacity) {
    if (!AddChunk(length, true)) return false;
  }
  Chunk& last = chunks_.back();
  std::memcpy(last.bytes + last.used, group, length);
  last.used += length;
  last.size += keys;
  return true;
}

bool KeyList::Join(KeyList& other) {
  if (!Seal() || !other.Seal()) {
    other.Clear();
    return false;
  }
  if (other.chunks_.empty()) return true;
  size_ += other.size_;
  other.size_ = 0;
  if (chunks_.empty()) {
    chunks_ = std::move(other.chunks_);
    other.chunks_.clear();
    return true;
  }
  // Both last chunks may have room: the other's other chunks go before this list's last one,
  // and the smaller of the two last chunks is copied into the larger.
  Chunk kept = chunks_.back();
  chunks_.pop_back();
  Chunk copied = other.chunks_.back();
  other.chunks_.pop_back();
  if (kept.used < copied.used) std::swap(kept, copied);
  chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
  other.chunks_.clear();
  chunks_.push_back(kept);
  size_ -= copied.size;
  bool fits = true;
  if (copied.packed) {
    // Group by group: each decodes on its own, wherever it lands.
    for (std::size_t offset = 0; offset < copied.used;) {
      const std::size_t keys = GroupKeys(copied.bytes + offset);
      const std::size_t length = GroupBytes(copied.bytes + offset);
      if (!PutGroup(copied.bytes + offset, length, keys)) {
        fits = false;
        break;
      }
      size_ += keys;
      offset += length;
    }
  } else {
    // The raw keys fill the room of the last chunk in one copy, and new chunks for the rest.
    const std::uint8_t* from = copied.bytes;
    std::size_t left = copied.size;
    while (left > 0) {
      if (chunks_.back().used + bytes_ > chunks_.back().capacity && !AddChunk(bytes_, false)) {
        fits = false;
        break;
      }
      Chunk& last = chunks_.back();
      const std::size_t taken = std::min(left, (last.capacity - last.used) / bytes_);
      std::memcpy(last.bytes + last.used, from, taken * bytes_);
      last.used += taken * bytes_;
      last.size += taken;
      size_ += taken;
      from += taken * bytes_;
      left -= taken;
    }
  }
  Release(copied);
  return fits;
}

void KeyList::Seek(const Chunk& chunk, std::size_t index, Place& place) const {
  // From the place's group where the key lies at or after it, else from the chunk's first.
  std::size_t group = place.group;
  std::size_t first = place.groupFirst;
  if (index < first) {
    group = 0;
    first = place.first;
  }
  for (;;) {
    const std::size_t keys = GroupKeys(chunk.bytes + group);
    if (index < first + keys) break;
    first += keys;
    group += GroupBytes(chunk.bytes + group);
  }
  place.group = group;
  place.groupFirst = first;
  place.groupEnd = first + GroupKeys(chunk.bytes + group);
  place.offset = group + groupHeaderBytes;
  place.last = 0;
  std::memcpy(&place.last, chunk.bytes + place.offset, bytes_);
  place.offset += bytes_;
  for (place.next = first + 1; place.next <= index; ++place.next) {
    place.last += ReadDifference(chunk.bytes, place.offset);
  }
}

void KeyList::Index() {
  starts_.clear();
  std::size_t first = 0;
  for (const Chunk& chunk : chunks_) {
    starts_.push_back(first);
    first += chunk.size;
  }
}

}  // namespace velmora::detail
