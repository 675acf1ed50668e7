// Lists start with small chunks of their own and then take full-size chunks from the pool.
#include "KeyList.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace velmora::detail {

namespace {
constexpr std::size_t smallestChunkBytes = 256;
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
      pool_(other.pool_),
      chunks_(std::move(other.chunks_)),
      starts_(std::move(other.starts_)),
      size_(std::exchange(other.size_, 0)) {
  other.chunks_.clear();
  other.starts_.clear();
}

KeyList& KeyList::operator=(KeyList&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  words_ = other.words_;
  bytes_ = other.bytes_;
  pool_ = other.pool_;
  chunks_ = std::move(other.chunks_);
  starts_ = std::move(other.starts_);
  size_ = std::exchange(other.size_, 0);
  other.chunks_.clear();
  other.starts_.clear();
  return *this;
}

std::size_t KeyList::MemoryBytes() const {
  std::size_t bytes = 0;
  for (const Chunk& chunk : chunks_) bytes += chunk.capacity * bytes_ + sizeof(Chunk);
  return bytes;
}

void KeyList::Release(Chunk& chunk) {
  if (chunk.pooled) {
    pool_->Give(chunk.bytes);
    pool_->memory().Give(sizeof(Chunk));
  } else {
    std::free(chunk.bytes);
    pool_->memory().Give(chunk.capacity * bytes_ + sizeof(Chunk));
    FreedToHeap(chunk.capacity * bytes_);
  }
  chunk = Chunk{};
}

void KeyList::Clear() {
  for (Chunk& chunk : chunks_) Release(chunk);
  chunks_.clear();
  starts_.clear();
  size_ = 0;
}

bool KeyList::AddChunk() {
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
  const std::size_t full = std::max<std::size_t>(1, ChunkPool::chunkBytes / bytes_);
  const std::size_t wanted = std::max({std::size_t{1}, smallestChunkBytes / bytes_, size_});
  if (wanted >= full) {
    chunk.bytes = pool_->Take();
    chunk.capacity = full;
    chunk.pooled = true;
  } else if (memory.Take(wanted * bytes_)) {
    chunk.bytes = static_cast<std::uint8_t*>(std::malloc(wanted * bytes_));
    chunk.capacity = wanted;
    if (chunk.bytes == nullptr) {
      memory.Give(wanted * bytes_);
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

bool KeyList::Join(KeyList& other) {
  if (other.chunks_.empty()) return true;
  size_ += other.size_;
  other.size_ = 0;
  if (chunks_.empty() || chunks_.back().size == chunks_.back().capacity) {
    chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
    other.chunks_.clear();
    return true;
  }
  // Both last chunks may have room: the other's full chunks go before this list's last one,
  // and the keys of the smaller of the two last chunks are copied into the larger.
  Chunk kept = chunks_.back();
  chunks_.pop_back();
  Chunk copied = other.chunks_.back();
  other.chunks_.pop_back();
  if (kept.size < copied.size) std::swap(kept, copied);
  chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
  other.chunks_.clear();
  chunks_.push_back(kept);
  size_ -= copied.size;
  // The copied keys fill the room of the last chunk in one copy, and new chunks for the rest.
  const std::uint8_t* from = copied.bytes;
  std::size_t left = copied.size;
  bool fits = true;
  while (left > 0) {
    if (chunks_.back().size == chunks_.back().capacity && !AddChunk()) {
      fits = false;
      break;
    }
    Chunk& last = chunks_.back();
    const std::size_t taken = std::min(left, last.capacity - last.size);
    std::memcpy(last.bytes + last.size * bytes_, from, taken * bytes_);
    last.size += taken;
    size_ += taken;
    from += taken * bytes_;
    left -= taken;
  }
  Release(copied);
  return fits;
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
