// How deep a stored state may lie: the presses field of the state set at its limits, and the
// guided search that falls back to a wider field, or says why it stops where none is wide enough.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engines.h"
#include "MemoryLimit.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "StateSet.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using detail::MemoryCount;
using detail::StateSet;
using Offer = StateSet::Offer;

struct FieldCase {
  int words;
  int keyBits;
  int pressBits;
  int presses;
  Offer offer;
};

// Keys with every key bit set, so that a presses field that runs into the key shows.
std::vector<std::uint64_t> FullKey(int words, int keyBits) {
  std::vector<std::uint64_t> key(static_cast<std::size_t>(words), ~std::uint64_t{0});
  const int last = keyBits - (words - 1) * 64;
  if (last < 64) key.back() = (std::uint64_t{1} << last) - 1;
  return key;
}

TEST(PressFieldTest, TheStateSetRecordsPressesUpToItsFieldAndRefusesMore) {
  const FieldCase cases[] = {
      {1, 50, 12, 4094, Offer::Added},       // the largest in 12 bits beside a 50-bit key
      {1, 50, 12, 4095, Offer::PressLimit},  // would have wrapped to an empty slot's mark
      {1, 50, 16, 4095, Offer::Added},       // a wider field in the same word
      {1, 50, 16, 65534, Offer::Added},      {1, 50, 16, 65535, Offer::PressLimit},
      {2, 88, 12, 4095, Offer::PressLimit},  {2, 88, 16, 60000, Offer::Added},
      {1, 60, 16, 40000, Offer::Added},  // no 16 bits free in the key's word, but in its slot
      {1, 64, 16, 65535, Offer::PressLimit}, {1, 50, 3, 6, Offer::Added},
      {1, 50, 3, 7, Offer::PressLimit},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyBits) + "-bit keys, " + std::to_string(c.pressBits) +
                 "-bit field, " + std::to_string(c.presses) + " presses");
    MemoryCount memory(std::size_t{64} << 20);
    StateSet set(c.words, c.keyBits, c.pressBits, 100, memory);
    EXPECT_EQ(set.largestPresses(), (1 << c.pressBits) - 2);
    const std::vector<std::uint64_t> key = FullKey(c.words, c.keyBits);
    ASSERT_EQ(set.Insert(key.data(), c.presses), c.offer);
    if (c.offer == Offer::PressLimit) {
      EXPECT_EQ(set.size(), 0U);
      EXPECT_EQ(set.Presses(key.data()), -1);
      // The refused state can still be recorded within the field.
      EXPECT_EQ(set.Insert(key.data(), set.largestPresses()), Offer::Added);
      continue;
    }
    EXPECT_EQ(set.size(), 1U);
    EXPECT_EQ(set.Presses(key.data()), c.presses);
    EXPECT_EQ(set.Insert(key.data(), c.presses), Offer::Known);
    // A neighbour that differs in the key's top bit only is another state.
    std::vector<std::uint64_t> other = key;
    const int top = (c.keyBits - 1) % 64;
    other.back() ^= std::uint64_t{1} << top;
    EXPECT_EQ(set.Presses(other.data()), -1);
    // A visit of the states with these presses gives the key back whole, and of others none.
    for (const int presses : {c.presses, c.presses - 1}) {
      int visited = 0;
      for (std::size_t shard = 0; shard < StateSet::shardCount; ++shard) {
        set.VisitShard(shard, presses, [&](const std::uint64_t* stored) {
          ++visited;
          EXPECT_EQ(std::vector<std::uint64_t>(stored, stored + c.words), key);
        });
      }
      EXPECT_EQ(visited, presses == c.presses ? 1 : 0);
    }
    EXPECT_EQ(set.Insert(key.data(), 1), Offer::Lowered);
    EXPECT_EQ(set.Presses(key.data()), 1);
  }
}

detail::Position PlayerAt(const Board& level) {
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (level.cells[cell] == Player) {
      return {static_cast<Coord>(cell % boardSize), static_cast<Coord>(cell / boardSize)};
    }
  }
  return {};
}

struct DeepCase {
  const char* name;
  Board level;
  detail::PressFields fields;
  SolveOutcome outcome;
  bool storesAll;  // whether it stores every state that the usual search does
};

// Fields of 3 bits record states up to 6 presses deep, of 4 bits up to 14: small levels whose
// solutions are 7 or 8 presses long stand for ones longer than the real fields record. Every
// press onto or off crumbling floor is stored.
TEST(PressFieldTest, ASearchDeeperThanTheFieldFallsBackToAWiderOneOrSaysWhyItStops) {
  const Board seven = test::SmallBoard({"@CCCCCCE", "######.#"});
  const Board eight = test::SmallBoard({"@CCCCCCCE", "#######.#"});
  const DeepCase cases[] = {
      // The last press wins from a state 6 deep, while other children lie 7 deep.
      {"seven presses, 3 bits", seven, {3, 3}, SolveOutcome::Solved, false},
      {"eight presses, 3 then 4 bits", eight, {3, 4}, SolveOutcome::Solved, true},
      {"eight presses, 4 bits", eight, {4, 4}, SolveOutcome::Solved, true},
      {"eight presses, 3 bits only", eight, {3, 3}, SolveOutcome::LimitReached, false},
  };
  for (const DeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int threads : {1, 4}) {
      SolveOptions options;
      options.threads = threads;
      const SolveResult usual = Solve(c.level, options);
      ASSERT_EQ(usual.outcome, SolveOutcome::Solved) << usual.reason;
      ASSERT_EQ(usual.moves.size(), c.level == seven ? 7U : 8U);
      const SolveResult deep =
          detail::SolveGuided(c.level, PlayerAt(c.level), options, std::size_t{64} << 20, c.fields);
      ASSERT_EQ(deep.outcome, c.outcome) << deep.reason;
      if (c.outcome == SolveOutcome::Solved) {
        EXPECT_EQ(test::Letters(deep.moves), test::Letters(usual.moves));
        if (c.storesAll) {
          EXPECT_EQ(deep.stored, usual.stored);
        }
        test::ExpectWinsOnLastPress(c.level, deep.moves);
      } else {
        EXPECT_FALSE(deep.memoryExhausted);
        EXPECT_EQ(deep.reason,
                  "the search reached states more than 6 presses deep, more than a stored state "
                  "can record");
      }
    }
  }
}

}  // namespace
}  // namespace velmora
