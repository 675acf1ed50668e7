// The lower bound for water in the way never claims more presses than a shortest solution
// needs, and never calls a state hopeless that can still be won: checked against the reference
// search from states part-way through play on random rooms.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FillBound.h"
#include "Reachability.h"
#include "SolverFixtures.h"
#include "velmora/HeadlessRules.h"
#include "velmora/LevelText.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using detail::FillBound;
using detail::Position;
using detail::Reachability;

TEST(FillBoundTest, NeverExceedsTheShortestSolutionFromAnyState) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> anyKey(0, 3);
  constexpr KeyCode keys[] = {KeyUp, KeyRight, KeyDown, KeyLeft};
  int decisive = 0;  // states where the water says more than the relaxed board's distance
  for (int round = 0; round < 800; ++round) {
    const Board level = test::RandomWaterLevel(random);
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

    SolveOptions options;
    options.engine = SearchEngine::BreadthFirst;
    const SolveResult reference = Solve(game.board, options);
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
  EXPECT_GT(decisive, 10) << "too few states where the bound mattered";
}

TEST(FillBoundTest, NeverExceedsThePressesLeftAlongAShortestSolution) {
  std::mt19937 random(12);
  int decisive = 0;
  for (int round = 0; round < 300; ++round) {
    const Board level = test::RandomWaterLevel(random);
    SolveOptions options;
    options.engine = SearchEngine::BreadthFirst;
    const SolveResult reference = Solve(level, options);
    if (reference.outcome != SolveOutcome::Solved) continue;
    HeadlessRules game;
    StartLevel(game, level);
    const Position start{game.playerX, game.playerY};
    const Reachability reach(level, start);
    const FillBound fill(level, start, reach);
    if (!fill.active()) continue;
    FillBound::Cache cache;
    FillBound::Blocks blocks;
    for (std::size_t press = 0; press < reference.moves.size(); ++press) {
      const std::size_t cell = Board::Index(game.playerX, game.playerY);
      fill.Summarize(game.board, cache, blocks);
      const std::uint16_t bound = fill.Bound(blocks, cell);
      const std::size_t left = reference.moves.size() - press;
      EXPECT_LE(bound, left) << "round " << round << ", press " << press << "\n"
                             << FormatLevelText(game.board);
      if (bound > reach.Distance(cell)) ++decisive;
      game.HandleKeyDown(static_cast<std::int16_t>(reference.moves[press]), 0);
    }
  }
  EXPECT_GT(decisive, 50) << "too few states where the bound mattered";
}

}  // namespace
}  // namespace velmora
