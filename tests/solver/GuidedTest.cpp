// The guided search against the breadth-first reference: the same shortest lengths, the same
// solution on every thread count, and a search that stops when asked and runs beside others.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using test::ExpectWinsOnLastPress;
using test::Letters;
using test::RandomLevel;
using test::RandomWaterLevel;
using test::SmallBoard;

SolveResult SolveWith(const Board& level, SearchEngine engine, int threads = 0) {
  SolveOptions options;
  options.engine = engine;
  options.threads = threads;
  return Solve(level, options);
}

// Solves 300 levels from `make` with both engines: the same outcomes, the same lengths, and
// solutions that win on their last press; where `boundIsLength`, the bound reported with a
// solution is its length.
template <class Make>
void ExpectAsShortAsBreadthFirst(Make make, unsigned seed, bool boundIsLength) {
  std::mt19937 random(seed);
  int solved = 0;
  for (int round = 0; round < 300; ++round) {
    const Board level = make(random);
    SCOPED_TRACE("round " + std::to_string(round));
    const SolveResult reference = SolveWith(level, SearchEngine::BreadthFirst);
    ASSERT_NE(reference.outcome, SolveOutcome::LimitReached);
    const SolveResult guided = SolveWith(level, SearchEngine::Guided);
    ASSERT_EQ(guided.outcome, reference.outcome) << guided.reason;
    if (guided.outcome != SolveOutcome::Solved) continue;
    ++solved;
    EXPECT_EQ(guided.moves.size(), reference.moves.size())
        << Letters(guided.moves) << " against " << Letters(reference.moves);
    if (boundIsLength) {
      EXPECT_EQ(guided.lowerBound, static_cast<int>(guided.moves.size()));
    }
    ExpectWinsOnLastPress(level, guided.moves);
  }
  EXPECT_GT(solved, 60) << "too few random levels had a solution to compare";
}

TEST(GuidedTest, FindsAsShortASolutionAsBreadthFirstSearchOnRandomLevels) {
  ExpectAsShortAsBreadthFirst([](std::mt19937& random) { return RandomLevel(random); }, 77, true);
}

TEST(GuidedTest, FindsAsShortASolutionAsBreadthFirstSearchWhereBlocksMustFillWater) {
  ExpectAsShortAsBreadthFirst([](std::mt19937& random) { return RandomWaterLevel(random); }, 5,
                              false);
}

TEST(GuidedTest, FindsAsShortASolutionAsBreadthFirstSearchWhereArrowsMeetWater) {
  ExpectAsShortAsBreadthFirst([](std::mt19937& random) { return RandomWaterLevel(random, 2, 3); },
                              6, false);
}

// Open rooms with blocks and water, larger than the random ones, where many solutions of the
// same length compete.
const std::vector<Board>& Rooms() {
  static const std::vector<Board> rooms{
      SmallBoard({"@......", ".$..$..", ".......", "~~~~~~~", "~~~~~~~", "......E"}),
      SmallBoard({"@.....#", "..$$..#", ".$..$.>", "......v", "~~CC~~.", "...E..<"}),
      SmallBoard({"@.G...", ".$.$H.", "..S..$", "~~~.~~", "~~~~~~", "..E..."}),
      SmallBoard({"@......", ".$..$..", "...$...", "~~~~~~~", "~~~~~~~", "~~~~~~~", "......E"}),
  };
  return rooms;
}

TEST(GuidedTest, GivesTheSameSolutionOnEveryThreadCountAndEncoding) {
  for (std::size_t i = 0; i < Rooms().size(); ++i) {
    SCOPED_TRACE("room " + std::to_string(i));
    const Board& level = Rooms()[i];
    const SolveResult one = SolveWith(level, SearchEngine::Guided, 1);
    ASSERT_EQ(one.outcome, SolveOutcome::Solved) << one.reason;
    EXPECT_EQ(one.moves.size(), SolveWith(level, SearchEngine::BreadthFirst).moves.size());
    ExpectWinsOnLastPress(level, one.moves);
    for (const int threads : {2, 3, 8}) {
      EXPECT_EQ(Letters(SolveWith(level, SearchEngine::Guided, threads).moves), Letters(one.moves))
          << threads << " threads";
    }
    SolveOptions wide;
    wide.encoding = StateEncoding::Wide;
    wide.threads = 4;
    const SolveResult whole = Solve(level, wide);
    EXPECT_EQ(whole.encoding, StateEncoding::Wide);
    EXPECT_EQ(Letters(whole.moves), Letters(one.moves));
    EXPECT_EQ(whole.stored, one.stored);
  }
}

// Plain steps are never stored by walks: the search stores fewer states (far fewer on open
// rooms) and finds a solution as short as press by press.
TEST(GuidedTest, ByWalksStoresFewerStatesForAsShortASolution) {
  for (std::size_t i = 0; i < Rooms().size(); ++i) {
    SCOPED_TRACE("room " + std::to_string(i));
    SolveOptions options;
    const SolveResult walks = Solve(Rooms()[i], options);
    options.walks = false;
    const SolveResult presses = Solve(Rooms()[i], options);
    ASSERT_EQ(walks.outcome, SolveOutcome::Solved) << walks.reason;
    ASSERT_EQ(presses.outcome, SolveOutcome::Solved) << presses.reason;
    EXPECT_EQ(walks.moves.size(), presses.moves.size());
    EXPECT_LT(walks.stored, presses.stored);
    ExpectWinsOnLastPress(Rooms()[i], walks.moves);
  }
}

// By walks on arrows: a press that rides is never a walk's step, and the trace-back finds the
// state before a ride, a push at a ride's end and a block carried on by arrows.
TEST(GuidedTest, ByWalksRidesArrowsAsShortAsBreadthFirst) {
  const struct {
    const char* what;
    std::vector<std::string_view> rows;
  } cases[] = {
      {"a ride into the exit", {"@..", "..>E"}},
      {"a ride that ends pushing a block into water", {"@.....", ".>>$~.E", "......"}},
      {"a block carried into water", {"@$>~E", "....."}},
      {"a ride onto crumbling floor", {"@..", ".>C.E"}},
      {"a ride through a ghost block", {"@...", ".>vG", "...E"}},
      {"a carried block that a ride then pushes", {"@$>.~", ".....E"}},
  };
  for (const auto& [what, rows] : cases) {
    SCOPED_TRACE(what);
    const Board level = SmallBoard(rows);
    const SolveResult walks = Solve(level, SolveOptions{});
    ASSERT_EQ(walks.outcome, SolveOutcome::Solved) << walks.reason;
    EXPECT_EQ(walks.moves.size(), SolveWith(level, SearchEngine::BreadthFirst).moves.size())
        << Letters(walks.moves);
    ExpectWinsOnLastPress(level, walks.moves);
  }
}

// Threads count the states they add themselves while the limit is far off, and one by one once
// a bucket could reach it: either way the search stores exactly as many as the limit allows,
// by walks (holding children back, or, where arrows are, storing them all at once) and by
// single presses.
TEST(GuidedTest, AStateLimitIsHeldExactlyOnEveryThreadCount) {
  const struct {
    Board level;
    bool walks;
  } cases[] = {
      {SmallBoard(
           {"@.......", ".$..$...", "...$....", "~~~~~~~~", "~~~~~~~~", "~~~~~~~~", ".......E"}),
       true},
      {SmallBoard(
           {"@.......#>", ".$..$...", "...$....", "~~~~~~~~", "~~~~~~~~", "~~~~~~~~", ".......E"}),
       true},
      {SmallBoard({"@......", ".$..$..", "...$...", "~~~~~~~", "~~~~~~~", "~~~~~~~", "......E"}),
       false},
  };
  for (const auto& [level, walks] : cases) {
    SCOPED_TRACE(walks ? "by walks" : "by presses");
    SolveOptions options;
    options.walks = walks;
    options.threads = 1;
    const SolveResult all = Solve(level, options);
    ASSERT_EQ(all.outcome, SolveOutcome::Solved) << all.reason;
    ASSERT_GT(all.stored, 5000U) << "too few states for buckets that several threads share";
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      options.threads = threads;
      options.maxStates = 0;
      EXPECT_EQ(Solve(level, options).stored, all.stored);
      for (const std::size_t limit :
           {static_cast<std::size_t>(all.stored) / 3, static_cast<std::size_t>(all.stored) - 1}) {
        options.maxStates = limit;
        const SolveResult cut = Solve(level, options);
        EXPECT_EQ(cut.outcome, SolveOutcome::LimitReached) << "limit " << limit;
        EXPECT_EQ(cut.stored, limit);
      }
    }
  }
}

TEST(GuidedTest, SeveralSearchesAtOnceGiveTheirOwnAnswers) {
  std::vector<std::future<SolveResult>> running;
  for (const Board& level : Rooms()) {
    running.push_back(std::async(std::launch::async,
                                 [&level] { return SolveWith(level, SearchEngine::Guided, 3); }));
  }
  for (std::size_t i = 0; i < Rooms().size(); ++i) {
    EXPECT_EQ(Letters(running[i].get().moves),
              Letters(SolveWith(Rooms()[i], SearchEngine::Guided, 1).moves))
        << "room " << i;
  }
}

TEST(GuidedTest, StopsSoonWhenAsked) {
  // Far more states than the test waits for; no exit can be reached in play.
  const Board level = SmallBoard({"@............", "..$..$...$...", ".............$.E",
                                  "..$...$......", ".............", "............."});
  for (const SearchEngine engine : {SearchEngine::Guided, SearchEngine::BreadthFirst}) {
    std::stop_source stop;
    SolveOptions options;
    options.engine = engine;
    options.stop = stop.get_token();
    std::promise<void> started;
    bool reported = false;
    options.progress = [&](const SolveProgress&) {
      if (!reported) started.set_value();
      reported = true;
    };
    auto search = std::async(std::launch::async, [&] { return Solve(level, options); });
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    // Generous for a loaded machine and sanitizers; the benchmark measures the real delay.
    ASSERT_EQ(search.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    const SolveResult result = search.get();
    EXPECT_EQ(result.outcome, SolveOutcome::Cancelled);
    EXPECT_EQ(result.reason, "the search was cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
  }
}

}  // namespace
}  // namespace velmora
