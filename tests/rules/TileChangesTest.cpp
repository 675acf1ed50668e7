// The rules' account of what they write into a cell holds in play: every change that a redraw
// shows is one that NextCodes lists.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/Game.h"
#include "velmora/TileChanges.h"

namespace velmora::test {
namespace {

// A random board of the codes that change or stop things, a few inert ones among them, with
// one Player somewhere, so that the recorded position is the player's cell.
Board RandomBoard(std::mt19937& random) {
  static constexpr TileCode codes[] = {
      Floor,     Floor,         Floor,        Floor,          Wall,    Block,        Block,
      Water,     Exit,          SealingBlock, GhostBlock,     ArrowUp, ArrowRight,   ArrowDown,
      ArrowLeft, InvisibleWall, HiddenWall,   CrumblingFloor, Socket,  TileCode{200}};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(codes) - 1);
  std::uniform_int_distribution<std::size_t> cell(0, cellCount - 1);
  Board board;
  for (TileCode& code : board.cells) code = codes[pick(random)];
  board.cells[cell(random)] = Player;
  return board;
}

TEST(TileChanges, EveryChangeARedrawShowsIsListed) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> key(KeyLeft, KeyDown);
  long changes = 0;
  for (int level = 0; level < 2000; ++level) {
    Game game({});
    StartLevel(game, RandomBoard(random));
    Board before = game.board;
    for (int press = 0; press < 40; ++press) {
      game.shots.clear();
      game.Press(static_cast<std::int16_t>(key(random)));
      for (const Board& shown : game.shots) {
        for (std::size_t i = 0; i < cellCount; ++i) {
          const TileCode from = before.cells[i], to = shown.cells[i];
          if (from == to) continue;
          ++changes;
          ASSERT_TRUE(NextCodes(from).test(to))
              << "cell " << i % 16 << "," << i / 16 << " went from " << int(from) << " to "
              << int(to) << " on level " << level << ", press " << press << '\n'
              << AsciiText(before);
        }
        before = shown;
      }
    }
  }
  EXPECT_GT(changes, 10000) << "the random levels should exercise the rules";
}

TEST(TileChanges, ReachableCodesFollowChains) {
  CodeSet floor;
  floor.set(Floor);
  const CodeSet reached = ReachableCodes(floor);
  EXPECT_TRUE(reached.test(Player));
  EXPECT_TRUE(reached.test(Block));
  EXPECT_FALSE(reached.test(Wall)) << "floor never becomes a wall";
  CodeSet crumbling;
  crumbling.set(CrumblingFloor);
  EXPECT_TRUE(ReachableCodes(crumbling).test(Wall)) << "through PlayerOnCrumbling";
  for (const TileCode fixed : {Wall, Exit, ArrowUp, InvisibleWall, TileCode{200}}) {
    EXPECT_TRUE(NextCodes(fixed).none()) << int(fixed);
  }
}

}  // namespace
}  // namespace velmora::test
