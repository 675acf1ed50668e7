// The states that the guided search has still to expand, as keys in buckets by (f, presses),
// and each worker's new keys until the bucket it helps to expand is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "KeyList.h"
#include "WorkerPool.h"

namespace velmora::detail {

// A bucket's place in the search: f (presses so far + the lower bound), then the presses.
using BucketId = std::pair<int, int>;

// One worker's new keys by bucket; they join the open buckets once every worker is done with
// its share of the bucket they expand, so that no thread appends to a list that another reads.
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
  // more than a chunk's packed bytes, and sorts the lists into the `shares` shares that
  // OpenBuckets::JoinShare joins; false if the memory limit refused the room.
  bool Seal(int shares);
  // Forgets the lists that joins have left empty.
  void Clear() { lists_.clear(); }

 private:
  friend class OpenBuckets;
  int words_;
  std::size_t keyBytes_;
  ChunkPool* chunks_;
  std::map<BucketId, KeyList> lists_;
  std::vector<std::vector<std::pair<BucketId, KeyList*>>> shares_;  // by Seal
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
  // Takes the keys of the lists of `staged` that their Seal sorted into share `share` into
  // their buckets, and leaves those lists empty; false if the memory limit refused a
  // chunk, and then keys are lost: the search cannot go on. No two shares join into one
  // bucket, so that a thread for each share joins at once: a search on many threads stages
  // many short lists, a list per bucket for each worker, and one thread joining them all would
  // keep the others waiting. Only other JoinShare calls may run meanwhile, and none may change
  // `staged`.
  bool JoinShare(const std::vector<StagedKeys*>& staged, int share);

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
    const std::lock_guard<std::mutex> hold(lock_);
    return buckets_.try_emplace(id, words_, keyBytes_, chunks_).first->second;
  }

  int words_;
  std::size_t keyBytes_;
  ChunkPool& chunks_;  // which the lists hold chunks of until they are destroyed
  std::mutex lock_;    // of the map, while threads join their shares
  std::map<BucketId, KeyList, DeeperFirst> buckets_;
};

}  // namespace velmora::detail
