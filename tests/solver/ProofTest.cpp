// Proofs without search: exits that can never be reached are found at once, and never on a
// level that can be won.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using test::RandomLevel;
using test::RandomWaterLevel;
using test::SmallBoard;

struct ProofCase {
  const char* name;
  std::vector<std::string_view> rows;
  const char* reason;  // nullptr: no proof, the level may be solvable
};

void PrintTo(const ProofCase& c, std::ostream* out) { *out << c.name; }

class ProofCaseTest : public testing::TestWithParam<ProofCase> {};

TEST_P(ProofCaseTest, GivesTheReasonOrNoProof) {
  const ProofCase& c = GetParam();
  Board level;
  level.cells.fill(Wall);
  for (std::size_t y = 0; y < c.rows.size(); ++y) {
    for (std::size_t x = 0; x < c.rows[y].size(); ++x) {
      level(static_cast<int>(x), static_cast<int>(y)) =
          *FixedLegendCode(static_cast<char32_t>(c.rows[y][x]));
    }
  }
  const std::optional<UnsolvableProof> proof = ProveUnsolvable(level);
  if (c.reason == nullptr) {
    EXPECT_FALSE(proof) << proof->reason;
    return;
  }
  ASSERT_TRUE(proof);
  EXPECT_EQ(proof->reason, c.reason);
  // The search answers at once with the same reason.
  const SolveResult result = Solve(level);
  EXPECT_EQ(result.outcome, SolveOutcome::NoSolution);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(result.stored, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ProofCaseTest,
    testing::Values(
        ProofCase{"NoExit", {"@..$."}, "the level has no exit"},
        ProofCase{"WalledOff", {"@..#E"}, "the exit at (4, 0) can never be reached"},
        ProofCase{"TwoExitsWalledOff",
                  {"@..#E", "...#.", "####E"},
                  "none of the 2 exits ((4, 0), (4, 2)) can ever be reached"},
        ProofCase{"InvisibleWall", {"@.IE"}, "the exit at (3, 0) can never be reached"},
        ProofCase{"Socket", {"@$OE"}, "the exit at (3, 0) can never be reached"},
        ProofCase{"SealingBlockBecomesAWall", {"@SE"}, "the exit at (2, 0) can never be reached"},
        ProofCase{"HiddenWallBecomesAWall", {"@HE"}, "the exit at (2, 0) can never be reached"},
        ProofCase{"WaterWithoutBlocks", {"@.~E"}, "the exit at (3, 0) can never be reached"},
        // Each water cell on the way needs a block of its own that can reach water.
        ProofCase{"TooFewBlocksForTheWater",
                  {"@..", ".$.", "...", "~~~", "~~~", "..E"},
                  "every way to the exit crosses 2 water cells, but only 1 block can ever be "
                  "pushed into water"},
        ProofCase{"BlockStuckInACorner",
                  {"$@.", "...", "~~~", "..E"},
                  "every way to the exit crosses 1 water cell, but no block can ever be pushed "
                  "into water"},
        ProofCase{"BlockAgainstTheWater", {"@..", ".$.", ".$.", "~~~", "~~~", "..E"}, nullptr},
        // Cells that might one day be passable are not proofs.
        ProofCase{"WaterWithABlock", {"@$~E"}, nullptr},
        ProofCase{"BlockThatCanStillMove", {"@$.E"}, nullptr},
        ProofCase{"GhostBlock", {"@GE"}, nullptr}, ProofCase{"CrumblingFloor", {"@CE"}, nullptr},
        // Arrows carry the player past what it could not cross, and into the exit.
        ProofCase{"ArrowOverAWall", {"@>#.E"}, "the exit at (4, 0) can never be reached"},
        ProofCase{"ArrowIntoTheExit", {"@>E"}, nullptr},
        ProofCase{"ArrowChainAroundAWall", {"@>v#", "#.>E"}, nullptr},
        ProofCase{"ArrowPointingAway", {"@<#E", "...#"}, "the exit at (3, 0) can never be reached"},
        // A block that can never move again in the only way, and a second player figure.
        ProofCase{"BlockInTheWay",
                  {"@$E"},
                  "the block at (1, 0) can never move again and cuts the player off from every "
                  "way to the exit"},
        ProofCase{"SecondPlayer", {"@@E"}, "the exit at (2, 0) can never be reached"}),
    [](const testing::TestParamInfo<ProofCase>& param) { return std::string(param.param.name); });

TEST(ProofTest, AnInertCodeIsAWallForGood) {
  Board level = SmallBoard({"@..E"});
  level(2, 0) = TileCode{200};
  const std::optional<UnsolvableProof> proof = ProveUnsolvable(level);
  ASSERT_TRUE(proof);
  EXPECT_EQ(proof->reason, "the exit at (3, 0) can never be reached");
  ASSERT_EQ(proof->exits.size(), 1U);
  EXPECT_EQ(proof->exits[0], std::make_pair(3, 0));
}

TEST(ProofTest, ALevelWithoutAPlayerRidesFromTheTopLeftCorner) {
  // No Player: the player stands at (0, 0), whatever the cell holds, and an arrow there still
  // carries the player when a ride comes back to it.
  Board level = SmallBoard({".>v", "E^<"}, Wall);
  level(0, 0) = ArrowRight;
  EXPECT_FALSE(ProveUnsolvable(level));
}

TEST(ProofTest, NeverClaimsALevelThatTheSearchSolves) {
  // The reference search does not use the proof, so it checks it on random levels, half of
  // them rooms with water and blocks.
  std::mt19937 random(9);
  int proofs = 0;
  for (int round = 0; round < 800; ++round) {
    const Board level = round % 2 == 0 ? RandomLevel(random) : RandomWaterLevel(random);
    const std::optional<UnsolvableProof> proof = ProveUnsolvable(level);
    if (!proof) continue;
    ++proofs;
    SolveOptions options;
    options.engine = SearchEngine::BreadthFirst;
    const SolveResult result = Solve(level, options);
    EXPECT_EQ(result.outcome, SolveOutcome::NoSolution)
        << "round " << round << ": " << proof->reason;
  }
  EXPECT_GT(proofs, 100);
}

}  // namespace
}  // namespace velmora
