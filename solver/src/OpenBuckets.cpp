// Buckets change hands whole: a staged list joins its open bucket by handing over its chunks.
#include "OpenBuckets.h"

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

OpenBuckets::Bucket OpenBuckets::TakeNext() {
  const auto first = buckets_.begin();
  Bucket bucket{first->first.first, first->first.second, std::move(first->second)};
  buckets_.erase(first);
  return bucket;
}

}  // namespace velmora::detail
