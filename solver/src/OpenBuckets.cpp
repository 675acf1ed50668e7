// Buckets change hands whole: a staged list joins its open bucket by handing over its chunks.
#include "OpenBuckets.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace velmora::detail {

bool OpenBuckets::Append(int f, int presses, const std::uint64_t* key) {
  return Find(BucketId{f, presses}).Append(key);
}

bool OpenBuckets::Join(StagedKeys& staged) {
  for (auto& [id, keys] : staged.lists_) {
    if (!Find(id).Join(keys)) return false;
  }
  staged.lists_.clear();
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
