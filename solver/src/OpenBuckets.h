// The states that the guided search has still to expand, as keys in buckets by (f, presses),
// and each worker's new keys until the bucket it helps to expand is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "KeyList.h"
#include "WorkerPool.h"

namespace velmora::detail {

// A bucket's place in the search: f (presses so far + the lower bound), then the presses.
using BucketId = std::pair<int, int>;

// One worker's new keys by bucket; they join the open buckets once the bucket that the worker
// expands is done, so that no thread appends to a list that another reads.
class StagedKeys {
 public:
  StagedKeys(int words, std::size_t keyBytes, ChunkPool& chunks)
      : words_(words), keyBytes_(keyBytes), chunks_(&chunks) {}

  // Appends `key` to bucket (f, presses); false if the memory limit refused the room.
  bool Append(int f, int presses, const std::uint64_t* key) {
    return lists_.try_emplace(BucketId{f, presses}, words_, keyBytes_, *chunks_)
        .first->second.Append(key);
  }
  // Packs the raw keys of every list, on the worker's thread, so that joining them copies no
  // more than a chunk's packed bytes; false if the memory limit refused the room.
  bool Seal() {
    for (auto& [id, keys] : lists_) {
      if (!keys.Seal()) return false;
    }
    return true;
  }

 private:
  friend class OpenBuckets;
  int words_;
  std::size_t keyBytes_;
  ChunkPool* chunks_;
  std::map<BucketId, KeyList> lists_;
};

class OpenBuckets {
 public:
  OpenBuckets(int words, std::size_t keyBytes, ChunkPool& chunks)
      : words_(words), keyBytes_(keyBytes), chunks_(chunks) {}

  bool empty() const { return buckets_.empty(); }
  // The f of the bucket that TakeNext takes. Not for an empty set.
  int NextF() const { return buckets_.begin()->first.first; }

  // Appends `key` to bucket (f, presses); false if the memory limit refused the room.
  bool Append(int f, int presses, const std::uint64_t* key);
  // Takes every key of `staged` into its bucket and leaves `staged` empty; false if the memory
  // limit refused a chunk, and then keys are lost: the search cannot go on.
  bool Join(StagedKeys& staged);

  // Compacts the buckets that have doubled since they were last compacted (KeyList::Compact),
  // on `pool`'s threads, the largest first; false if the memory limit refused the room for a
  // bucket's packed keys, which are then lost.
  bool Compact(WorkerPool& pool);

  struct Bucket {
    int f;
    int presses;
    KeyList keys;
  };
  // Removes the bucket to expand next and returns it: the least f and, within one f, the most
  // presses. Every state of a smaller f has been expanded by then, so any win found is as short
  // as any, and the deepest states of the last f reach it soonest. Not for an empty set.
  Bucket TakeNext();

 private:
  struct DeeperFirst {
    bool operator()(const BucketId& a, const BucketId& b) const {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    }
  };
  KeyList& Find(const BucketId& id) {
    return buckets_.try_emplace(id, words_, keyBytes_, chunks_).first->second;
  }

  int words_;
  std::size_t keyBytes_;
  ChunkPool& chunks_;  // which the lists hold chunks of until they are destroyed
  std::map<BucketId, KeyList, DeeperFirst> buckets_;
};

}  // namespace velmora::detail
