// The solver's answers: shortest (checked against trying every move string), honest about
// levels without a solution and about searches that its state limit cut off.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExhaustiveSearch.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using test::ExpectWinsOnLastPress;
using test::Letters;
using test::RandomLevel;
using test::ShortestWinByTrial;
using test::SmallBoard;

TEST(SolverTest, AgreesWithTryingEveryMoveStringOnRandomLevels) {
  constexpr int trialLength = 7;
  std::mt19937 random(20261218);
  int solved = 0;
  for (int round = 0; round < 150; ++round) {
    const Board level = RandomLevel(random);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::optional<int> byTrial = ShortestWinByTrial(level, trialLength);
    for (const SearchEngine engine : {SearchEngine::BreadthFirst, SearchEngine::Guided}) {
      SCOPED_TRACE(engine == SearchEngine::Guided ? "guided" : "breadth-first");
      SolveOptions compact;
      compact.engine = engine;
      compact.encoding = StateEncoding::Compact;  // throws if the compact layout misjudged a cell
      const SolveResult result = Solve(level, compact);
      ASSERT_NE(result.outcome, SolveOutcome::LimitReached);
      if (byTrial) {
        ASSERT_EQ(result.outcome, SolveOutcome::Solved);
        EXPECT_EQ(static_cast<int>(result.moves.size()), *byTrial) << Letters(result.moves);
        ExpectWinsOnLastPress(level, result.moves);
        if (engine == SearchEngine::Guided) ++solved;
      } else if (result.outcome == SolveOutcome::Solved) {
        EXPECT_GT(static_cast<int>(result.moves.size()), trialLength);
        ExpectWinsOnLastPress(level, result.moves);
      }
      // Whole boards as keys must find exactly the same states in the same order.
      SolveOptions wide = compact;
      wide.encoding = StateEncoding::Wide;
      const SolveResult wideResult = Solve(level, wide);
      EXPECT_EQ(wideResult.outcome, result.outcome);
      EXPECT_EQ(wideResult.moves, result.moves);
      EXPECT_EQ(wideResult.explored, result.explored);
      EXPECT_EQ(wideResult.stored, result.stored);
      EXPECT_EQ(wideResult.encoding, StateEncoding::Wide);
    }
  }
  EXPECT_GT(solved, 20) << "too few random levels had a solution to compare";
}

struct Case {
  const char* name;
  std::vector<std::string_view> rows;
  SolveOutcome outcome;
  int length;  // of the solution, when solved
};

// Names the case in test listings; GoogleTest would print its bytes, pointers included, which
// change from build to build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SolverCaseTest : public testing::TestWithParam<Case> {};

TEST_P(SolverCaseTest, FindsTheShortestSolutionOrNone) {
  const Case& c = GetParam();
  Board level;
  level.cells.fill(Wall);
  for (std::size_t y = 0; y < c.rows.size(); ++y) {
    for (std::size_t x = 0; x < c.rows[y].size(); ++x) {
      level(static_cast<int>(x), static_cast<int>(y)) =
          *FixedLegendCode(static_cast<char32_t>(c.rows[y][x]));
    }
  }
  const SolveResult result = Solve(level);
  ASSERT_EQ(result.outcome, c.outcome) << Letters(result.moves);
  EXPECT_EQ(result.encoding, StateEncoding::Compact);
  if (c.outcome == SolveOutcome::Solved) {
    EXPECT_EQ(static_cast<int>(result.moves.size()), c.length) << Letters(result.moves);
    ExpectWinsOnLastPress(level, result.moves);
    if (c.length <= 8) {
      EXPECT_EQ(ShortestWinByTrial(level, 8), c.length);
    }
  } else {
    EXPECT_TRUE(result.moves.empty());
    EXPECT_EQ(result.explored, result.stored) << "every state found must have been explored";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SolverCaseTest,
    testing::Values(
        Case{"WalkToTheExit", {"@..E"}, SolveOutcome::Solved, 3},
        Case{"ExitWalledOff", {"@..#E"}, SolveOutcome::NoSolution, 0},
        Case{"NoExitAtAll", {"@.$.", "...."}, SolveOutcome::NoSolution, 0},
        // The block must be sunk before the player can cross the water.
        Case{"SinkABlock", {"@$~.E"}, SolveOutcome::Solved, 4},
        // The block in the socket seals it; going round is shorter than nothing.
        Case{"SocketIsAWallAfterwards", {"@$O.E", "....."}, SolveOutcome::Solved, 6},
        // Sealing blocks and hidden walls turn to wall when touched: never a way through.
        Case{"SealingBlockStays", {"@SE"}, SolveOutcome::NoSolution, 0},
        Case{"HiddenWallStays", {"@HE"}, SolveOutcome::NoSolution, 0},
        Case{"GhostBlockIsFloor", {"@GE"}, SolveOutcome::Solved, 2},
        Case{"InvisibleWallForcesADetour", {"@IE", "..."}, SolveOutcome::Solved, 4},
        // Crumbling floor can be crossed once; the way back is a wall then.
        Case{"CrumblingFloorOnce", {"#E#", "@C.", "###"}, SolveOutcome::Solved, 2},
        Case{"CrumblingFloorThenOn", {"E.C@"}, SolveOutcome::Solved, 3},
        // An arrow carries the player past the water in one press.
        Case{"ArrowRide", {"@>~.E"}, SolveOutcome::NoSolution, 0},
        Case{"ArrowRideOntoFloor", {"@>.E"}, SolveOutcome::Solved, 2},
        // An arrow that leads straight into the exit wins from its start cell.
        Case{"ArrowIntoExit", {"@>E"}, SolveOutcome::Solved, 1},
        // A ring of arrows that the player rides into is refused and the player stays.
        Case{"ArrowRing", {"@>v.", ".^<.", "...E"}, SolveOutcome::Solved, 5},
        // The arrow carries the block on; then it carries the player, who pushes the block
        // into the water.
        Case{"ArrowCarriesABlock", {"@$>.~", "....#", "...E#"}, SolveOutcome::Solved, 4},
        // A second player figure is only an obstacle.
        Case{"SecondPlayerIsAnObstacle", {"@@E", "..."}, SolveOutcome::Solved, 4}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(SolverTest, ALevelWithoutAPlayerStartsAtTheTopLeftCorner) {
  // No Player code: the first step leaves Floor at (0, 0), whatever it held, and the figure
  // appears on the cell entered.
  for (const TileCode corner : {Floor, Exit, Water, ArrowDown, TileCode{99}}) {
    Board level = SmallBoard({"...E", "...."}, Floor);
    level(0, 0) = corner;
    SCOPED_TRACE("corner code " + std::to_string(corner));
    const SolveResult result = Solve(level);
    ASSERT_EQ(result.outcome, SolveOutcome::Solved);
    EXPECT_EQ(static_cast<int>(result.moves.size()), *ShortestWinByTrial(level, 6));
    ExpectWinsOnLastPress(level, result.moves);
  }
}

// Both searches, so that a test can run the same checks on each.
constexpr SearchEngine bothEngines[] = {SearchEngine::BreadthFirst, SearchEngine::Guided};

const char* EngineName(SearchEngine engine) {
  return engine == SearchEngine::Guided ? "guided" : "breadth-first";
}

TEST(SolverTest, StateLimitIsNeverReportedAsNoSolution) {
  // Nothing wins here, and the room holds more states than the limit allows. The exit on the
  // right can only be reached through a block that can only be pushed into the exit's doorway,
  // where it never moves again, so the search cannot tell from the board alone and has to
  // explore every state.
  const Board level = SmallBoard({"@.....", "..$...", "......$.E", "...$..", "......"});
  for (const SearchEngine engine : bothEngines) {
    SCOPED_TRACE(EngineName(engine));
    SolveOptions options;
    options.engine = engine;
    const SolveResult all = Solve(level, options);
    ASSERT_EQ(all.outcome, SolveOutcome::NoSolution);
    ASSERT_GT(all.stored, 100U);

    for (const std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{100},
                                    static_cast<std::size_t>(all.stored) - 1}) {
      options.maxStates = limit;
      const SolveResult cut = Solve(level, options);
      EXPECT_EQ(cut.outcome, SolveOutcome::LimitReached) << "limit " << limit;
      EXPECT_EQ(cut.stored, limit);
      EXPECT_EQ(cut.maxStates, limit);
      EXPECT_FALSE(cut.memoryExhausted);
    }
    // A limit that every state fits in does not stop the search.
    options.maxStates = static_cast<std::size_t>(all.stored);
    EXPECT_EQ(Solve(level, options).outcome, SolveOutcome::NoSolution);
  }
}

TEST(SolverTest, DefaultLimitKeepsTheStoreWithinItsMemoryLimit) {
  for (const SearchEngine engine : bothEngines) {
    SCOPED_TRACE(EngineName(engine));
    SolveOptions options;
    options.engine = engine;
    const SolveResult result = Solve(SmallBoard({"@.E"}), options);
    EXPECT_GT(result.maxStates, std::size_t{1'000'000});
    // A share of what is available when the search starts, which changes from run to run.
    EXPECT_GE(result.memoryLimit, std::size_t{64} << 20);
    EXPECT_LE(result.maxStates * result.keyBytes, result.memoryLimit);
  }
}

TEST(SolverTest, AStateLimitThatCannotFitInTheMemoryLimitIsCutToWhatFits) {
  const Board level = SmallBoard({"@.E"});
  for (const SearchEngine engine : bothEngines) {
    SCOPED_TRACE(EngineName(engine));
    SolveOptions options;
    options.engine = engine;
    options.memoryLimit = std::size_t{1} << 20;
    options.maxStates = MaxStatesWithin(level, options.memoryLimit, engine);
    ASSERT_GT(options.maxStates, 1000U);
    EXPECT_EQ(Solve(level, options).outcome, SolveOutcome::Solved);
    const std::size_t fit = options.maxStates;
    options.maxStates += 1;
    EXPECT_EQ(Solve(level, options).maxStates, fit);
  }
}

TEST(SolverTest, RunningOutOfMemoryIsALimitNotACrash) {
  // A room with more states than 2 MiB can hold; no exit can be reached in play.
  const Board level =
      SmallBoard({"@........", "..$..$...", ".........$.E", "..$...$..", "........."});
  for (const SearchEngine engine : bothEngines) {
    SCOPED_TRACE(EngineName(engine));
    SolveOptions options;
    options.engine = engine;
    options.memoryLimit = std::size_t{2} << 20;
    const SolveResult result = Solve(level, options);
    EXPECT_EQ(result.outcome, SolveOutcome::LimitReached);
    EXPECT_TRUE(result.memoryExhausted);
    EXPECT_LE(result.memoryBytes, options.memoryLimit);
    EXPECT_NE(result.reason.find("memory limit"), std::string::npos) << result.reason;
  }
}

TEST(SolverTest, ReportsProgressWhileItRuns) {
  // Enough states for several progress reports; they must count upwards. The exit is behind a
  // block that can only be pushed into its doorway.
  const Board level = SmallBoard({"@.......", "..$..$..", "........$.E", "..$.....", "........"});
  for (const SearchEngine engine : bothEngines) {
    SCOPED_TRACE(EngineName(engine));
    std::vector<SolveProgress> reports;
    SolveOptions options;
    options.engine = engine;
    options.progress = [&](const SolveProgress& progress) { reports.push_back(progress); };
    const SolveResult result = Solve(level, options);
    ASSERT_GE(reports.size(), 2U) << result.explored << " states explored";
    for (std::size_t i = 1; i < reports.size(); ++i) {
      EXPECT_GT(reports[i].explored, reports[i - 1].explored);
      EXPECT_GE(reports[i].lowerBound, reports[i - 1].lowerBound);
      if (engine == SearchEngine::BreadthFirst) {
        EXPECT_GE(reports[i].depth, reports[i - 1].depth);
      }
    }
    EXPECT_LE(reports.back().explored, result.explored);
  }
}

}  // namespace
}  // namespace velmora
