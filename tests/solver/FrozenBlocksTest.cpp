// Blocks that can never move again: which ones are, whether they make a state lost, and that a
// state they call lost can never be won, checked against the reference search from states
// part-way through play on random rooms.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FrozenBlocks.h"
#include "Reachability.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "velmora/HeadlessRules.h"
#include "velmora/LevelText.h"
#include "velmora/Solver.h"

namespace velmora {
namespace {

using detail::FrozenBlocks;
using detail::Position;
using detail::Reachability;
using test::SmallBoard;

Position PlayerOf(const Board& level) {
  HeadlessRules game;
  StartLevel(game, level);
  return Position{game.playerX, game.playerY};
}

struct FrozenCase {
  const char* name;
  std::initializer_list<std::string_view> rows;
  int frozen;  // blocks that can never move
  bool lost;
};

const FrozenCase frozenCases[] = {
    {"a block in a corner, out of the way", {"$..", "..@", "..E"}, 1, false},
    {"a block in the corner of the only way", {"@...", "##.#", "##$E"}, 1, true},
    {"two blocks side by side against the edge, in the way", {"@.$$", "###E"}, 2, true},
    {"two blocks along a wall that seal a room's door", {"@.#.E", "..$$.", "#####"}, 2, true},
    {"a square of four in the open", {"@.....", ".$$...", ".$$...", "....E."}, 4, false},
    {"a square of four that shuts the exit in", {"@..#", "..$$", "..$$E"}, 4, true},
    {"a block that can still be pushed, though into the way",
     {"@..#E", "...$.", "...##"},
     0,
     false},
    {"a block that can still slide along the wall", {"@...", "..$.", "###.", "E..."}, 0, false},
};

TEST(FrozenBlocksTest, FindsTheBlocksThatCanNeverMoveAndWhetherTheyCutTheWayOff) {
  for (const FrozenCase& c : frozenCases) {
    SCOPED_TRACE(c.name);
    const Board level = SmallBoard(c.rows);
    const Position start = PlayerOf(level);
    const Reachability reach(level, start);
    const FrozenBlocks frozen(reach);
    EXPECT_EQ(static_cast<int>(frozen.Frozen(level).count()), c.frozen);
    EXPECT_EQ(frozen.Lost(level, Board::Index(start.x, start.y)), c.lost);
  }
}

// Every state that the test calls lost has no solution at all, on rooms with every tile kind and
// on rooms where blocks must fill water.
TEST(FrozenBlocksTest, NeverCallsAStateLostThatCanStillBeWon) {
  std::mt19937 random(21);
  std::uniform_int_distribution<int> anyKey(0, 3);
  constexpr KeyCode keys[] = {KeyUp, KeyRight, KeyDown, KeyLeft};
  int lost = 0;
  for (int round = 0; round < 3000; ++round) {
    const Board level = round % 2 == 0 ? test::RandomLevel(random) : test::RandomWaterLevel(random);
    HeadlessRules game;
    StartLevel(game, level);
    const Position start{game.playerX, game.playerY};
    const Reachability reach(level, start);
    const FrozenBlocks frozen(reach);
    const int presses = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < presses && game.wins == 0; ++i) {
      game.HandleKeyDown(static_cast<std::int16_t>(keys[anyKey(random)]), 0);
    }
    const Position at{game.playerX, game.playerY};
    // The reference search starts from the board as a level, which must locate the same figure.
    if (game.wins != 0 || game.board(at.x, at.y) != Player || PlayerOf(game.board) != at) continue;
    if (!frozen.Lost(game.board, Board::Index(at.x, at.y))) continue;
    ++lost;
    SolveOptions options;
    options.engine = SearchEngine::BreadthFirst;
    const SolveResult reference = Solve(game.board, options);
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + FormatLevelText(game.board));
    EXPECT_EQ(reference.outcome, SolveOutcome::NoSolution) << "called lost";
  }
  EXPECT_GT(lost, 20) << "too few states that the test called lost";
}

}  // namespace
}  // namespace velmora
