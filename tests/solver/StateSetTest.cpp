// The guided search's stores on their own: the state set keeps every key whole through its
// packing and growth, for each layout; open-bucket key lists keep every key through joins and
// packing, read from any index, and within the memory limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KeyList.h"
#include "MemoryLimit.h"
#include "OpenBuckets.h"
#include "StateSet.h"

namespace velmora {
namespace {

using detail::BucketId;
using detail::ChunkPool;
using detail::KeyList;
using detail::MemoryCount;
using detail::OpenBuckets;
using detail::StagedKeys;
using detail::StateSet;
using Key = std::vector<std::uint64_t>;

// Random keys of `bits` bits in `words` words, all different, with runs of keys that differ in
// one bit only, as the states of one search do.
std::vector<Key> RandomKeys(int words, int bits, std::size_t count, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::set<Key> seen;
  std::vector<Key> keys;
  int tries = 0;  // at a neighbour of the last key, which may all be taken
  while (keys.size() < count) {
    Key key(static_cast<std::size_t>(words));
    for (auto& word : key) word = random();
    if (keys.size() % 2 == 1 && ++tries < 8) {
      key = keys.back();
      const auto bit = static_cast<int>(random() % static_cast<std::uint64_t>(bits));
      key[static_cast<std::size_t>(bit / 64)] ^= std::uint64_t{1} << (bit % 64);
    }
    for (int w = 0; w < words; ++w) {
      const int used = std::clamp(bits - 64 * w, 0, 64);
      if (used < 64) key[static_cast<std::size_t>(w)] &= (std::uint64_t{1} << used) - 1;
    }
    if (seen.insert(key).second) {
      keys.push_back(key);
      tries = 0;
    }
  }
  return keys;
}

struct Layout {
  int words;
  int bits;
  // Bits a slot takes in a shard of 16 slots and in one of 2^16: packed slots keep the bits
  // below the shard's and the home slot's, 7 bits of displacement from home and the presses.
  std::size_t smallSlotBits;
  std::size_t largeSlotBits;
};

TEST(StateSetTest, EveryKeyComesBackWholeWithItsPressesInEveryLayout) {
  // With 12-bit presses fields.
  const Layout layouts[] = {
      {1, 11, 19, 19},        // fewer key bits than shard bits: no home bits either
      {1, 50, 53, 41},        // 38 bits below the shard's, of which 4 or 16 pick the home slot
      {1, 56, 59, 47},        //
      {1, 61, 64, 52},        //
      {1, 64, 67, 55},        //
      {2, 88, 91, 79},        // two words, packed
      {2, 121, 128, 112},     // the most that packs; 124 bits in whole bytes where one load
                              // from any bit of a byte would not hold them
      {2, 122, 144, 144},     // kept whole
      {33, 2056, 2128, 2128}  // whole boards, kept as they are, the presses beside
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(std::to_string(layout.bits) + "-bit keys");
    EXPECT_EQ(StateSet::SlotBits(layout.words, layout.bits, 12, 16), layout.smallSlotBits);
    EXPECT_EQ(StateSet::SlotBits(layout.words, layout.bits, 12, 1 << 16), layout.largeSlotBits);
    MemoryCount memory(std::size_t{256} << 20);
    {
      StateSet set(layout.words, layout.bits, 12, 1'000'000, memory);
      const std::size_t count = layout.bits < 16 ? 1000 : 20000;
      const std::vector<Key> keys = RandomKeys(layout.words, layout.bits, count, 5);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(set.Insert(keys[i].data(), static_cast<int>(i % 7)), StateSet::Offer::Added)
            << "key " << i;
      }
      EXPECT_EQ(set.size(), keys.size());
      EXPECT_EQ(set.MemoryBytes(), memory.used());
      for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(set.Presses(keys[i].data()), static_cast<int>(i % 7)) << "key " << i;
        ASSERT_EQ(set.Insert(keys[i].data(), 7), StateSet::Offer::Known);
      }
      for (int presses = 0; presses < 7; ++presses) {
        std::set<Key> visited;
        for (std::size_t shard = 0; shard < StateSet::shardCount; ++shard) {
          set.VisitShard(shard, presses, [&](const std::uint64_t* key) {
            visited.emplace(key, key + layout.words);
          });
        }
        std::set<Key> expected;
        for (std::size_t i = static_cast<std::size_t>(presses); i < keys.size(); i += 7) {
          expected.insert(keys[i]);
        }
        EXPECT_TRUE(visited == expected) << "presses " << presses;
      }
      if (layout.bits >= 16) {
        const std::set<Key> stored(keys.begin(), keys.end());
        for (const Key& other : RandomKeys(layout.words, layout.bits, 200, 6)) {
          if (stored.count(other) == 0) {
            EXPECT_EQ(set.Presses(other.data()), -1);
          }
        }
      }
    }
    EXPECT_EQ(memory.used(), 0U);
  }
}

// Keys that fill shards of many sizes, each found by its home slot and given back from it.
struct FullerCase {
  const char* name;
  int bits;
  std::size_t count;  // random keys, or 0 for every key of `bits` bits
  int displacementBits;
};

TEST(StateSetTest, ShardsOfEverySizeGiveBackEveryKeyFromItsHomeSlot) {
  const FullerCase cases[] = {
      // 6 bits below the shard's, all of which the home slot stands for once a shard has 64
      {"every 18-bit key", 18, 0, StateSet::widestDisplacementBits},
      {"random 40-bit keys, shards of about 120 slots", 40, 350'000,
       StateSet::widestDisplacementBits},
      // Keys may lie at most 3 slots from home: shards grow before they are 85 % full.
      {"a 2-bit displacement field", 40, 100'000, 2},
  };
  for (const FullerCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryCount memory(std::size_t{256} << 20);
    StateSet set(1, c.bits, StateSet::embeddedBits, 10'000'000, memory, c.displacementBits);
    std::vector<Key> keys;
    if (c.count == 0) {
      for (std::uint64_t key = 0; key < (std::uint64_t{1} << c.bits); ++key) keys.push_back({key});
    } else {
      keys = RandomKeys(1, c.bits, c.count, 11);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(set.Insert(keys[i].data(), static_cast<int>(i % 5)), StateSet::Offer::Added) << i;
    }
    EXPECT_EQ(set.MemoryBytes(), memory.used());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(set.Presses(keys[i].data()), static_cast<int>(i % 5)) << i;
    }
    // Each key with its presses in the top bits.
    std::vector<std::uint64_t> visited;
    for (std::size_t shard = 0; shard < StateSet::shardCount; ++shard) {
      for (int presses = 0; presses < 5; ++presses) {
        set.VisitShard(shard, presses, [&](const std::uint64_t* key) {
          visited.push_back(key[0] | std::uint64_t{static_cast<unsigned>(presses)} << 60);
        });
      }
    }
    std::vector<std::uint64_t> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      expected.push_back(keys[i][0] | std::uint64_t{i % 5} << 60);
    }
    std::sort(visited.begin(), visited.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(visited == expected);
  }
}

TEST(StateSetTest, ASetThatCannotGrowWithinTheMemoryLimitRefusesNewStates) {
  for (const int displacementBits : {StateSet::widestDisplacementBits, 2}) {
    SCOPED_TRACE(std::to_string(displacementBits) + "-bit displacement field");
    MemoryCount memory(std::size_t{64} << 10);
    StateSet set(1, 50, StateSet::embeddedBits, 1'000'000, memory, displacementBits);
    const std::vector<Key> keys = RandomKeys(1, 50, 50000, 7);
    // Inserts go on after the first refusal: shards that have an array but cannot grow fill on.
    std::vector<bool> added(keys.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const StateSet::Offer offer = set.Insert(keys[i].data(), 1);
      ASSERT_TRUE(offer == StateSet::Offer::Added || offer == StateSet::Offer::MemoryLimit) << i;
      added[i] = offer == StateSet::Offer::Added;
      if (added[i]) ++count;
    }
    EXPECT_LT(count, keys.size());
    EXPECT_EQ(set.size(), count);
    EXPECT_LE(memory.used(), memory.limit());
    EXPECT_TRUE(memory.exhausted());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(set.Presses(keys[i].data()), added[i] ? 1 : -1) << i;
    }
  }
}

std::multiset<Key> Contents(KeyList& list, int words) {
  std::multiset<Key> keys;
  if (list.empty()) return keys;
  list.Index();
  KeyList::Place place = list.Locate(0);
  Key key(static_cast<std::size_t>(words));
  for (std::size_t i = 0; i < list.size(); ++i) {
    list.Read(i, place, key.data());
    keys.insert(key);
  }
  return keys;
}

struct JoinCase {
  std::size_t first;
  std::size_t second;
  int words = 1;  // of 56-bit keys in one word, or of whole boards, wider than a small chunk
};

TEST(StateSetTest, KeyListsKeepEveryKeyThroughJoins) {
  // Empty lists, lists within their first chunk, ones that end on a full chunk, large ones.
  const std::size_t full = ChunkPool::chunkBytes / 7;
  const std::size_t fullWide = ChunkPool::chunkBytes / 257;
  const JoinCase cases[] = {{0, 0},           {0, 5},
                            {5, 0},           {3, 4},
                            {40, 1},          {1, 40},
                            {full, full},     {full + 1, 3},
                            {3, full + 1},    {5000, 7000},
                            {2 * full, 4321}, {4321, 2 * full},
                            {1, 1, 33},       {fullWide + 1, 2, 33},
                            {100, 300, 33}};
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) + " keys of " +
                 std::to_string(c.words) + " words");
    const int bits = c.words == 1 ? 56 : (c.words - 1) * 64 + 8;
    const auto bytes = static_cast<std::size_t>(bits + 7) / 8;
    MemoryCount memory(std::size_t{64} << 20);
    {
      ChunkPool pool(memory);
      KeyList first(c.words, bytes, pool);
      KeyList second(c.words, bytes, pool);
      const std::vector<Key> keys = RandomKeys(c.words, bits, c.first + c.second, 9);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE((i < c.first ? first : second).Append(keys[i].data()));
      }
      ASSERT_TRUE(first.Join(second));
      EXPECT_TRUE(second.empty());
      EXPECT_EQ(first.size(), keys.size());
      EXPECT_TRUE(Contents(first, c.words) == std::multiset<Key>(keys.begin(), keys.end()));
      // Reading from any index on gives the same keys as reading from the start.
      if (!keys.empty()) {
        first.Index();
        const std::size_t middle = keys.size() / 2;
        KeyList::Place place = first.Locate(middle);
        Key key(static_cast<std::size_t>(c.words));
        first.Read(middle, place, key.data());
        KeyList::Place start = first.Locate(0);
        Key same(static_cast<std::size_t>(c.words));
        for (std::size_t i = 0; i <= middle; ++i) first.Read(i, start, same.data());
        EXPECT_EQ(key, same);
      }
      first.Clear();
      EXPECT_TRUE(first.empty());
    }
    EXPECT_EQ(memory.used(), 0U);
  }
}

TEST(StateSetTest, AKeyListStopsAtTheMemoryLimit) {
  MemoryCount memory(std::size_t{40} << 10);
  ChunkPool pool(memory);
  KeyList list(2, 11, pool);
  const Key key{~std::uint64_t{0}, 0x7FF};
  std::size_t appended = 0;
  while (list.Append(key.data())) ++appended;
  EXPECT_EQ(list.size(), appended);
  EXPECT_GT(appended, 1000U);
  EXPECT_LE(memory.used(), memory.limit());
  EXPECT_TRUE(memory.exhausted());
  const std::vector<Key> same(appended, key);
  EXPECT_TRUE(Contents(list, 2) == std::multiset<Key>(same.begin(), same.end()));
}

// Keys of `bits` bits, with repeats (a list may hold a key twice) and runs of keys close to
// each other, as packing meets them.
std::vector<Key> KeysWithRepeats(int words, int bits, std::size_t count, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<Key> keys;
  while (keys.size() < count) {
    Key key(static_cast<std::size_t>(words));
    for (auto& word : key) word = random();
    if (keys.size() % 3 == 1) key = keys[random() % keys.size()];
    if (keys.size() % 3 == 2) key[0] = keys.back()[0] + random() % 1000;
    for (int w = 0; w < words; ++w) {
      const int used = std::clamp(bits - 64 * w, 0, 64);
      if (used < 64) key[static_cast<std::size_t>(w)] &= (std::uint64_t{1} << used) - 1;
    }
    keys.push_back(key);
  }
  return keys;
}

struct PackCase {
  int words;
  int bits;
  std::size_t count;
  bool sealed;  // else the last keys stay raw
};

TEST(StateSetTest, PackedKeyListsReadEveryKeyFromAnyIndex) {
  // One key, a group and one key either side, full raw chunks of 6 and 16 bytes, the widest keys.
  const std::size_t full47 = ChunkPool::chunkBytes / 6;
  const PackCase cases[] = {
      {1, 5, 300, true},          {1, 13, 63, true},
      {1, 13, 64, false},         {1, 13, 65, true},
      {1, 47, 1, true},           {1, 47, full47, false},
      {1, 47, full47 + 1, false}, {1, 47, 3 * full47 + 100, true},
      {1, 63, 5000, true},        {1, 64, 5000, false},
      {2, 70, 4000, true},        {2, 100, 1, true},
      {2, 128, 3000, true},       {2, 128, 2 * ChunkPool::chunkBytes / 16, false}};
  for (const PackCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " keys of " + std::to_string(c.bits) + " bits" +
                 (c.sealed ? ", sealed" : ""));
    const auto bytes = static_cast<std::size_t>(c.bits + 7) / 8;
    MemoryCount memory(std::size_t{64} << 20);
    {
      ChunkPool pool(memory);
      KeyList list(c.words, bytes, pool);
      const std::vector<Key> keys = KeysWithRepeats(c.words, c.bits, c.count, 5);
      for (const Key& key : keys) ASSERT_TRUE(list.Append(key.data()));
      if (c.sealed) {
        ASSERT_TRUE(list.Seal());
      }
      EXPECT_EQ(list.size(), keys.size());
      EXPECT_TRUE(Contents(list, c.words) == std::multiset<Key>(keys.begin(), keys.end()));
      // The keys in the list's order, read from the start, against reads that start anywhere
      // and that skip keys.
      std::vector<Key> order(keys.size(), Key(static_cast<std::size_t>(c.words)));
      list.Index();
      KeyList::Place start = list.Locate(0);
      for (std::size_t i = 0; i < order.size(); ++i) list.Read(i, start, order[i].data());
      std::mt19937_64 random(7);
      std::vector<std::size_t> firsts = {0, 1, 63, 64, 65, keys.size() / 2, keys.size() - 1};
      for (int i = 0; i < 20; ++i) firsts.push_back(random() % keys.size());
      Key key(static_cast<std::size_t>(c.words));
      for (const std::size_t first : firsts) {
        if (first >= keys.size()) continue;
        KeyList::Place place = list.Locate(first);
        for (std::size_t i = first; i < std::min(keys.size(), first + 200); ++i) {
          list.Read(i, place, key.data());
          ASSERT_EQ(key, order[i]) << "from " << first << ", key " << i;
        }
        const std::size_t step = 1 + first % 97;
        place = list.Locate(first);
        for (std::size_t i = first; i < keys.size(); i += step) {
          list.Read(i, place, key.data());
          ASSERT_EQ(key, order[i]) << "from " << first << " by " << step << ", key " << i;
        }
      }
    }
    EXPECT_EQ(memory.used(), 0U);
  }
}

TEST(StateSetTest, PackedKeyListsJoinedManyTimesKeepEveryKey) {
  // As an open bucket takes the staged keys of every worker after each bucket: lists of all
  // sizes, sealed by their workers or not, into one.
  MemoryCount memory(std::size_t{64} << 20);
  {
    ChunkPool pool(memory);
    KeyList bucket(1, 6, pool);
    std::multiset<Key> all;
    std::mt19937_64 random(3);
    for (int round = 0; round < 60; ++round) {
      KeyList staged(1, 6, pool);
      const std::size_t count = round % 5 == 0 ? 3000 + random() % 5000 : random() % 300;
      for (const Key& key : KeysWithRepeats(1, 47, count, static_cast<std::uint32_t>(round))) {
        ASSERT_TRUE(staged.Append(key.data()));
        all.insert(key);
      }
      if (round % 2 == 0) {
        ASSERT_TRUE(staged.Seal());
      }
      ASSERT_TRUE(bucket.Join(staged));
      EXPECT_TRUE(staged.empty());
    }
    EXPECT_EQ(bucket.size(), all.size());
    EXPECT_TRUE(Contents(bucket, 1) == all);
  }
  EXPECT_EQ(memory.used(), 0U);
}

TEST(StateSetTest, OpenBucketsTakeEveryWorkersStagedKeysJoinedByThreadsAtOnce) {
  // As after each bucket of a search on many threads: every worker has staged keys for most of
  // the same few buckets, some lists long and most short, and a thread for each share joins.
  // Every key must reach its own bucket once, and the buckets come out in the search's order.
  constexpr int workers = 6;
  for (const int shares : {1, 4, workers}) {
    SCOPED_TRACE(std::to_string(shares) + " shares");
    MemoryCount memory(std::size_t{64} << 20);
    {
      ChunkPool pool(memory);
      OpenBuckets open(1, 6, pool);
      std::map<BucketId, std::multiset<Key>> expected;
      std::vector<std::unique_ptr<StagedKeys>> staged;
      std::mt19937_64 random(11);
      for (int round = 0; round < 3; ++round) {
        staged.clear();
        std::vector<StagedKeys*> lists;
        for (int worker = 0; worker < workers; ++worker) {
          staged.push_back(std::make_unique<StagedKeys>(1, 6, pool));
          for (int bucket = 0; bucket < 9; ++bucket) {
            if (random() % 4 == 0) continue;  // not every worker reaches every bucket
            const BucketId id{30 + round + bucket / 3, 10 + bucket};
            const std::size_t count = bucket == 4 ? 3000 : 1 + random() % 40;
            const auto seed = static_cast<std::uint32_t>(random());
            for (const Key& key : KeysWithRepeats(1, 47, count, seed)) {
              ASSERT_TRUE(staged.back()->Append(id.first, id.second, key.data()));
              expected[id].insert(key);
            }
          }
          ASSERT_TRUE(staged.back()->Seal(shares));
          lists.push_back(staged.back().get());
        }
        std::vector<std::thread> threads;
        std::vector<char> joined(static_cast<std::size_t>(shares), 0);
        for (int share = 0; share < shares; ++share) {
          threads.emplace_back([&, share] {
            joined[static_cast<std::size_t>(share)] = open.JoinShare(lists, share) ? 1 : 0;
          });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(std::count(joined.begin(), joined.end(), 1), shares);
      }
      std::vector<BucketId> order;
      while (!open.empty()) {
        OpenBuckets::Bucket bucket = open.TakeNext();
        const BucketId id{bucket.f, bucket.presses};
        order.push_back(id);
        EXPECT_TRUE(Contents(bucket.keys, 1) == expected[id])
            << "bucket (" << id.first << ", " << id.second << ")";
      }
      // Least f first and, within one f, the most presses: no bucket twice, none empty.
      std::vector<BucketId> wanted;
      for (const auto& [id, keys] : expected) wanted.push_back(id);
      std::sort(wanted.begin(), wanted.end(), [](const BucketId& a, const BucketId& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
      });
      EXPECT_EQ(order, wanted);
    }
    EXPECT_EQ(memory.used(), 0U);
  }
}

TEST(StateSetTest, ACompactedKeyListKeepsEveryKeyInFewerBytes) {
  const struct {
    int words;
    std::size_t bytes;
    int bits;
  } cases[] = {{1, 6, 47}, {2, 12, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + "-bit keys");
    MemoryCount memory(std::size_t{64} << 20);
    {
      ChunkPool pool(memory);
      KeyList bucket(c.words, c.bytes, pool);
      std::multiset<Key> all;
      std::mt19937_64 random(4);
      // Many short runs, as joins after each bucket bring.
      for (int round = 0; round < 400; ++round) {
        KeyList staged(c.words, c.bytes, pool);
        for (const Key& key : KeysWithRepeats(c.words, c.bits, 20 + random() % 200,
                                              static_cast<std::uint32_t>(round))) {
          ASSERT_TRUE(staged.Append(key.data()));
          all.insert(key);
        }
        ASSERT_TRUE(staged.Seal());
        ASSERT_TRUE(bucket.Join(staged));
      }
      ASSERT_TRUE(bucket.CompactionDue());
      const std::size_t before = bucket.MemoryBytes();
      const std::size_t held = memory.used();
      ASSERT_TRUE(bucket.Compact());
      EXPECT_FALSE(bucket.CompactionDue());
      EXPECT_LE(memory.used(), held);  // the unpacked keys' room is given back
      EXPECT_LT(bucket.MemoryBytes(), before);
      EXPECT_EQ(bucket.size(), all.size());
      EXPECT_TRUE(Contents(bucket, c.words) == all);
    }
    EXPECT_EQ(memory.used(), 0U);
  }
}

TEST(StateSetTest, AKeyListWithoutRoomToCompactStaysAsItWas) {
  std::multiset<Key> all;
  MemoryCount memory(std::size_t{1} << 20);
  ChunkPool pool(memory);
  KeyList bucket(1, 6, pool);
  for (int round = 0; bucket.size() < KeyList::compactFrom; ++round) {
    KeyList staged(1, 6, pool);
    for (const Key& key : KeysWithRepeats(1, 47, 100, static_cast<std::uint32_t>(round))) {
      ASSERT_TRUE(staged.Append(key.data()));
      all.insert(key);
    }
    ASSERT_TRUE(staged.Seal());
    ASSERT_TRUE(bucket.Join(staged));
  }
  // The rest of the limit held elsewhere but for a few bytes: no room for the keys unpacked.
  const std::size_t elsewhere = memory.limit() - memory.used() - 1000;
  ASSERT_TRUE(memory.Take(elsewhere));
  const std::size_t before = bucket.MemoryBytes();
  ASSERT_TRUE(bucket.CompactionDue());
  ASSERT_TRUE(bucket.Compact());
  EXPECT_EQ(bucket.MemoryBytes(), before);
  EXPECT_TRUE(Contents(bucket, 1) == all);
  memory.Give(elsewhere);
}

TEST(StateSetTest, PackedKeysTakeTheBytesOfTheirDifferences) {
  // 47-bit keys as close as 40000 keys among 2^32: about three bytes a key instead of six.
  MemoryCount memory(std::size_t{64} << 20);
  ChunkPool pool(memory);
  KeyList list(1, 6, pool);
  std::mt19937_64 random(11);
  const std::uint64_t high = std::uint64_t{0x5A5A} << 32;
  const std::size_t count = 40000;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t key = high | (random() & 0xFFFFFFFF);
    ASSERT_TRUE(list.Append(&key));
  }
  ASSERT_TRUE(list.Seal());
  EXPECT_LT(list.MemoryBytes(), count * 4);
  EXPECT_LE(list.MemoryBytes(), memory.used());
}

TEST(StateSetTest, APackedKeyListRefusedItsRoomKeepsItsKeys) {
  // Raw chunks fill until packing one needs room that the limit refuses; the list then holds
  // what it had, and a join that is refused leaves the joining list whole.
  MemoryCount memory(std::size_t{64} << 10);
  {
    ChunkPool pool(memory);
    KeyList list(1, 6, pool);
    const std::vector<Key> keys = RandomKeys(1, 47, 40000, 13);
    std::size_t appended = 0;
    while (appended < keys.size() && list.Append(keys[appended].data())) ++appended;
    ASSERT_LT(appended, keys.size());
    EXPECT_TRUE(memory.exhausted());
    EXPECT_LE(memory.used(), memory.limit());
    EXPECT_FALSE(list.Seal());
    const std::multiset<Key> held(keys.begin(), keys.begin() + static_cast<long>(appended));
    EXPECT_EQ(list.size(), appended);
    EXPECT_TRUE(Contents(list, 1) == held);
    KeyList other(1, 6, pool);
    EXPECT_FALSE(other.Append(keys.back().data()) && list.Join(other));
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(list.size(), appended);
    EXPECT_TRUE(Contents(list, 1) == held);
  }
  EXPECT_EQ(memory.used(), 0U);
}

}  // namespace
}  // namespace velmora
