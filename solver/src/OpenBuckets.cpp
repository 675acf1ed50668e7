// Buckets change hands whole: a staged list joins its open bucket by handing over its chunks,
// and after each bucket every thread joins the workers' lists for its share of the buckets.
#include "OpenBuckets.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::detail {

bool StagedKeys::Seal(int shares) {
  shares_.resize(static_cast<std::size_t>(shares));
  for (auto& share : shares_) share.clear();
  for (auto& [id, keys] : lists_) {
    if (keys.empty()) continue;
    if (!keys.Seal()) return false;
    // A bucket's children go to a few neighbouring buckets: neighbours fall to different shares.
    const auto share =
        static_cast<unsigned>(id.first * 31 + id.second) % static_cast<unsigned>(shares);
    shares_[share].emplace_back(id, &keys);
  }
  return true;
}

bool OpenBuckets::Append(int f, int presses, const std::uint64_t* key) {
  return Find(BucketId{f, presses}).Append(key);
}

bool OpenBuckets::JoinShare(const std::vector<StagedKeys*>& staged, int share) {
  // The buckets of this share that a worker's lists went to: the next worker's lists are for
  // mostly the same few.
  thread_local std::vector<std::pair<BucketId, KeyList*>> found;
  found.clear();
  for (StagedKeys* worker : staged) {
    for (const auto& [id, keys] : worker->shares_[static_cast<std::size_t>(share)]) {
      const BucketId sought = id;  // a copy: clang 14 lets no lambda capture a binding
      const auto known = std::find_if(found.begin(), found.end(),
                                      [&](const auto& entry) { return entry.first == sought; });
      KeyList& bucket = known != found.end() ? *known->second : Find(sought);
      if (known == found.end()) found.emplace_back(sought, &bucket);
      if (!bucket.Join(*keys)) return false;
    }
  }
  return true;
}

bool OpenBuckets::Compact(WorkerPool& pool) {
  std::vector<KeyList*> due;
  for (auto& [id, keys] : buckets_) {
    if (keys.CompactionDue()) due.push_back(&keys);
  }
  if (due.empty()) return true;
  std::sort(due.begin(), due.end(),
            [](const KeyList* a, const KeyList* b) { return a->size() > b->size(); });
  std::atomic<std::size_t> next{0};
  std::atomic<bool> fits{true};
  JobFailure failure;
  const std::function<void(int)> job = [&](int) {
    try {
      for (;;) {
        const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= due.size() || failure.failed()) return;
        if (!due[index]->Compact()) fits.store(false, std::memory_order_relaxed);
      }
    } catch (...) {
      failure.Keep();
    }
  };
  pool.Run(static_cast<int>(std::min(due.size(), static_cast<std::size_t>(pool.size()))), job);
  failure.Rethrow();
  return fits.load(std::memory_order_relaxed);
}

OpenBuckets::Bucket OpenBuckets::TakeNext() {
  const auto first = buckets_.begin();
  Bucket bucket{first->first.first, first->first.second, std::move(first->second)};
  buckets_.erase(first);
  return bucket;
}

}  // namespace velmora::detail
