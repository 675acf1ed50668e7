// The lower bound for water in the way never claims more presses than a shortest solution
// needs, and never calls a state hopeless that can still be won: checked against the reference
// search from states part-way through play on random rooms, with arrows and without; and on
// small boards where arrows carry a block into the water or the player past it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FillBound.h"
#include "FrozenBlocks.h"
#include "LowerBound.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "velmora/HeadlessRules.h"
#include "velmora/LevelText.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using detail::FillBound;
using detail::FrozenBlocks;
using detail::LowerBound;
using detail::Position;
using detail::Reachability;
using detail::SearchRules;

// Random rooms of one kind: the seed, the arrows in each room, how many rooms, and how many
// states at least where the water says more than the relaxed board's distance.
struct RandomRooms {
  unsigned seed;
  int arrows;
  int rounds;
  int decisive;
};

SolveResult BreadthFirst(const Board& level) {
  SolveOptions options;
  options.engine = SearchEngine::BreadthFirst;
  return Solve(level, options);
}

TEST(FillBoundTest, NeverExceedsTheShortestSolutionFromAnyState) {
  constexpr KeyCode keys[] = {KeyUp, KeyRight, KeyDown, KeyLeft};
  for (const RandomRooms& rooms : {RandomRooms{11, 0, 800, 10}, RandomRooms{21, 3, 800, 10}}) {
    SCOPED_TRACE("rooms with " + std::to_string(rooms.arrows) + " arrows");
    std::mt19937 random(rooms.seed);
    std::uniform_int_distribution<int> anyKey(0, 3);
    int decisive = 0;
    for (int round = 0; round < rooms.rounds; ++round) {
      const Board level = test::RandomWaterLevel(random, 2, rooms.arrows);
      HeadlessRules game;
      StartLevel(game, level);
      const Position start{game.playerX, game.playerY};
      const Reachability reach(level, start);
      const FillBound fill(level, start, reach);
      if (!fill.active()) continue;  // no block: the water is never crossed
      // A few random presses first, so that blocks have moved and water has been filled.
      const int presses = std::uniform_int_distribution<int>(0, 10)(random);
      for (int i = 0; i < presses && game.wins == 0; ++i) {
        game.HandleKeyDown(static_cast<std::int16_t>(keys[anyKey(random)]), 0);
      }
      const std::size_t cell = Board::Index(game.playerX, game.playerY);
      // The reference search starts from the board as a level, which locates a Player only.
      if (game.wins != 0 || game.board.cells[cell] != Player) continue;

      const SolveResult reference = BreadthFirst(game.board);
      ASSERT_NE(reference.outcome, SolveOutcome::LimitReached);
      FillBound::Cache cache;
      FillBound::Blocks blocks;
      fill.Summarize(game.board, cache, blocks);
      const std::uint16_t bound = fill.Bound(blocks, cell);
      SCOPED_TRACE("round " + std::to_string(round) + "\n" + FormatLevelText(game.board));
      if (bound == FillBound::never) {
        EXPECT_NE(reference.outcome, SolveOutcome::Solved) << "called hopeless";
        continue;
      }
      if (reference.outcome != SolveOutcome::Solved) continue;
      EXPECT_LE(bound, reference.moves.size());
      if (bound > reach.Distance(cell)) ++decisive;
    }
    EXPECT_GT(decisive, rooms.decisive) << "too few states where the bound mattered";
  }
}

// Along a shortest solution, the water's bound and the search's bound of each state never
// exceed the presses left; the search's bound of every child of those states is at least the
// state's own less the press, and never calls the next state on the way hopeless.
TEST(FillBoundTest, NeverExceedsThePressesLeftAlongAShortestSolution) {
  for (const RandomRooms& rooms : {RandomRooms{12, 0, 300, 50}, RandomRooms{22, 3, 300, 10}}) {
    SCOPED_TRACE("rooms with " + std::to_string(rooms.arrows) + " arrows");
    std::mt19937 random(rooms.seed);
    int decisive = 0;
    for (int round = 0; round < rooms.rounds; ++round) {
      const Board level = test::RandomWaterLevel(random, 2, rooms.arrows);
      const SolveResult reference = BreadthFirst(level);
      if (reference.outcome != SolveOutcome::Solved) continue;
      HeadlessRules game;
      StartLevel(game, level);
      const Position start{game.playerX, game.playerY};
      const Reachability reach(level, start);
      const FillBound fill(level, start, reach);
      if (!fill.active()) continue;
      const FrozenBlocks frozen(reach);
      LowerBound search(reach, fill, frozen);
      SCOPED_TRACE("round " + std::to_string(round) + "\n" + FormatLevelText(level));
      std::uint16_t searchBound = search.Start(level, Board::Index(start.x, start.y));
      FillBound::Cache cache;
      FillBound::Blocks blocks;
      SearchRules press;
      for (std::size_t step = 0; step < reference.moves.size(); ++step) {
        const std::size_t cell = Board::Index(game.playerX, game.playerY);
        const std::size_t left = reference.moves.size() - step;
        SCOPED_TRACE("press " + std::to_string(step) + "\n" + FormatLevelText(game.board));
        fill.Summarize(game.board, cache, blocks);
        const std::uint16_t bound = fill.Bound(blocks, cell);
        EXPECT_LE(bound, left);
        ASSERT_LE(searchBound, left);
        if (bound > reach.Distance(cell)) ++decisive;

        const Board board = game.board;
        const Position at{game.playerX, game.playerY};
        search.Parent(board, cell, searchBound);
        const Direction next = *KeyDirection(reference.moves[step]);
        std::uint16_t nextBound = LowerBound::never;
        for (const Direction d : directions) {
          press.Press(board, at, d);
          if (press.won) continue;
          const std::uint16_t child =
              search.Child(press.board, Board::Index(press.playerX, press.playerY));
          if (child != LowerBound::never) {
            EXPECT_GE(child + 1, searchBound);
          }
          if (d == next) nextBound = child;
        }
        game.HandleKeyDown(static_cast<std::int16_t>(reference.moves[step]), 0);
        if (step + 1 < reference.moves.size()) {
          ASSERT_NE(nextBound, LowerBound::never) << "the next state called hopeless";
          searchBound = nextBound;
        }
      }
    }
    EXPECT_GT(decisive, rooms.decisive) << "too few states where the bound mattered";
  }
}

// The bound of a push onto plain floor, found from the parent's summary alone, is at most the
// bound of the board that the push makes, and hopeless only where that is; mostly it is equal.
TEST(FillBoundTest, PushedBoundIsAtMostTheBoundOfThePushedBoard) {
  constexpr KeyCode keys[] = {KeyUp, KeyRight, KeyDown, KeyLeft};
  std::mt19937 random(13);
  std::uniform_int_distribution<int> anyKey(0, 3);
  int pushes = 0;
  int equal = 0;
  for (int round = 0; round < 600; ++round) {
    const Board level = test::RandomWaterLevel(random, 2, 0);
    HeadlessRules game;
    StartLevel(game, level);
    const Position start{game.playerX, game.playerY};
    const Reachability reach(level, start);
    const FillBound fill(level, start, reach);
    if (!fill.active()) continue;
    FillBound::Cache parentCache;
    FillBound::Cache childCache;
    FillBound::Blocks parent;
    FillBound::Blocks child;
    SearchRules press;
    // The pushes from every state along random play.
    for (int step = 0; step < 16 && game.wins == 0;
         ++step, game.HandleKeyDown(static_cast<std::int16_t>(keys[anyKey(random)]), 0)) {
      const std::size_t cell = Board::Index(game.playerX, game.playerY);
      if (game.board.cells[cell] != Player) continue;
      fill.Summarize(game.board, parentCache, parent);
      fill.Bound(parent, cell);  // as the search asks of every parent before its children
      for (const Direction d : directions) {
        const int block = Beyond(cell, d);
        if (block == offBoard || game.board.cells[static_cast<std::size_t>(block)] != Block) {
          continue;
        }
        const int to = Beyond(static_cast<std::size_t>(block), d);
        if (to == offBoard || game.board.cells[static_cast<std::size_t>(to)] != Floor) continue;
        press.Press(game.board, Position{game.playerX, game.playerY}, d);
        ASSERT_EQ(press.board.cells[static_cast<std::size_t>(to)], Block);
        SCOPED_TRACE("round " + std::to_string(round) + ", push " +
                     std::string(1, "URDL"[static_cast<int>(d)]) + "\n" +
                     FormatLevelText(game.board));
        fill.Summarize(press.board, childCache, child);
        const std::uint16_t exact = fill.Bound(child, static_cast<std::size_t>(block));
        const std::uint16_t pushed =
            fill.PushedBound(parent, static_cast<std::size_t>(block), static_cast<std::size_t>(to));
        EXPECT_LE(pushed, exact);
        if (pushed == FillBound::never) {
          EXPECT_EQ(exact, FillBound::never);
        }
        ++pushes;
        equal += pushed == exact;
      }
    }
  }
  EXPECT_GT(pushes, 600) << "too few pushes tried";
  EXPECT_GT(equal * 10, pushes * 8) << "the bound of a push is mostly the exact one";
}

// Boards where arrows carry a block or the player: the water's bound at the start against the
// relaxed board's distance and the shortest solution, or the lack of one.
TEST(FillBoundTest, CountsARideAsOnePress) {
  struct Case {
    const char* what;
    std::vector<std::string_view> rows;
    std::uint16_t bound;
    std::uint16_t distance;
    std::size_t shortest;  // 0: no solution
  };
  const Case cases[] = {
      // Four steps to the block, one push that the conveyor carries into the water, and a ride
      // on the same conveyor onto the filled cell, two steps and the exit. The bound takes the
      // push as one press (a press a cell would claim ten) and lets the last fill end next to
      // the exit, as a block pushed along over filled water could.
      {"a conveyor carries a block into the water",
       {"########", "#.$>>>v#", "#...@.v#", "#~~~~~~#", "#...E..#"},
       6,
       2,
       9},
      // The arrows over the water carry the player across it: no block needs to sink.
      {"a ride carries the player over the water",
       {"#######", "#..@..#", "#.$v..#", "#~~v~~#", "#~~v~~#", "#....E#"},
       0,
       3,
       3},
      // The same arrows pointing the other way carry nobody across, and one block cannot fill
      // a moat two cells deep.
      {"the arrows lead away from the exit",
       {"#######", "#..@..#", "#.$^..#", "#~~^~~#", "#~~^~~#", "#....E#"},
       FillBound::never,
       6,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Board level = test::SmallBoard(c.rows);
    HeadlessRules game;
    StartLevel(game, level);
    const Position start{game.playerX, game.playerY};
    const std::size_t cell = Board::Index(start.x, start.y);
    const Reachability reach(level, start);
    const FillBound fill(level, start, reach);
    ASSERT_TRUE(fill.active());
    FillBound::Cache cache;
    FillBound::Blocks blocks;
    fill.Summarize(level, cache, blocks);
    EXPECT_EQ(fill.Bound(blocks, cell), c.bound);
    EXPECT_EQ(reach.Distance(cell), c.distance);
    const SolveResult shortest = BreadthFirst(level);
    EXPECT_EQ(shortest.outcome, c.shortest != 0 ? SolveOutcome::Solved : SolveOutcome::NoSolution);
    EXPECT_EQ(shortest.moves.size(), c.shortest);
  }
}

}  // namespace
}  // namespace velmora
