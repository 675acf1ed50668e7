// Arrows: rides of the player, blocks carried along chains, the board's edge and closed cycles.
#include <gtest/gtest.h>

#include <string>

#include "support/Game.h"

namespace velmora::test {
namespace {

TEST(Ride, TwoArrowChain) {
  Game game({"", "", "", "", "", "..@>v"});
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"", "", "", "", "", "...>v", "....@"}));
  EXPECT_EQ(game.playerX, 4);
  EXPECT_EQ(game.playerY, 6);
  ASSERT_EQ(game.redraws, 3);
  // The innermost redraw shows the player twice; the next one has cleaned up the start cell.
  EXPECT_EQ(game.shots[0], AsciiBoard({"", "", "", "", "", "..@>v", "....@"}));
  EXPECT_EQ(game.shots[1], game.board);
}

TEST(Ride, StartingOnCrumblingFloorLeavesAWall) {
  Game game({"", "", "", "", "", "..&>v"});
  game.playerX = 2;
  game.playerY = 5;
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"", "", "", "", "", "..#>v", "....@"}));
}

TEST(Ride, CleanUpTouchesOnlyAPlayerCodeAtTheStart) {
  // No Player code: the ride starts from (0, 0), whose code is left alone, unlike a key step.
  Game game({"x>."}, {{'x', TileCode{200}}});
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"x>@"}, {{'x', TileCode{200}}}));
  EXPECT_EQ(game.playerX, 2);
}

TEST(Ride, ChainEndingInAWallLeavesEverything) {
  Game game({"", "", "", "", "", "..@>v", "....#"});
  const Board before = game.board;
  game.Press(KeyRight);
  EXPECT_EQ(game.board, before);
  EXPECT_EQ(game.playerX, 2);
  EXPECT_EQ(game.redraws, 3);
}

// A chain of k arrows ending on a cell the player can enter: k + 1 redraws, every arrow kept.
TEST(Ride, ChainOfKArrowsRedrawsKPlusOneTimes) {
  for (const char end : {'.', 'G', 'C'}) {
    for (int k = 1; k <= 14; ++k) {
      SCOPED_TRACE(testing::Message() << "end " << end << ", k " << k);
      const auto arrows = static_cast<std::size_t>(k);
      // Built by appending: g++ 12 warns (-Wrestrict, wrongly) on "literal" + std::string&&.
      std::string row = "@";
      row.append(arrows, '>').push_back(end);
      Game game({row});
      game.Press(KeyRight);
      std::string after = ".";
      after.append(arrows, '>').push_back(end == 'C' ? '&' : '@');
      EXPECT_EQ(game.board, AsciiBoard({after}));
      EXPECT_EQ(game.playerX, k + 1);
      EXPECT_EQ(game.redraws, k + 1);
    }
  }
}

TEST(Ride, OnwardCells) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> before;
    std::initializer_list<std::string_view> after;  // empty: no cell changes
    Coord x, y;
    long redraws, wins;
  };
  const Case cases[] = {
      {"arrow pointing off the board", {"@^"}, {}, 0, 0, 1, 0},
      {"wall beyond", {"@>#"}, {}, 0, 0, 2, 0},
      {"exit beyond", {"@>E"}, {}, 0, 0, 2, 1},
      {"sealing block beyond", {"@>S"}, {"@>#"}, 0, 0, 2, 0},
      {"hidden wall beyond", {"@>H"}, {"@>#"}, 0, 0, 2, 0},
      {"block beyond goes on in the arrow's direction", {"@>$."}, {".>@$"}, 2, 0, 3, 0},
      {"block below a down arrow", {"@v", ".$"}, {".v", ".@", ".$"}, 1, 1, 3, 0},
      {"block that cannot go", {"@>$#"}, {}, 0, 0, 3, 0},
      {"ring back to the player's own cell", {"", ".@>v", ".^<<"}, {}, 1, 1, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(c.before);
    const Board before = game.board;
    game.Press(KeyRight);
    EXPECT_EQ(game.board, c.after.size() == 0 ? before : AsciiBoard(c.after));
    EXPECT_EQ(game.playerX, c.x);
    EXPECT_EQ(game.playerY, c.y);
    EXPECT_EQ(game.redraws, c.redraws);
    EXPECT_EQ(game.wins, c.wins);
  }
}

// Closed cycles of arrows that do not pass the player's cell are refused the moment the ride or
// the push comes back to an arrow it has already crossed in this key press.
TEST(Cycle, RefusedWithoutChangeAndWithAFixedNumberOfRedraws) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> rows;
    long redraws;
  };
  const Case cases[] = {
      {"ride into facing arrows", {"", "", "", "", "", "...@><"}, 3},
      {"push into facing arrows", {"", "", "", "", "", "...@$><"}, 4},  // 3 by the push, 1 move
      {"ride around a square", {"", "@>v", ".^<"}, 5},
      {"push around a square", {"", "@$>v", "..^<"}, 6},
      // The ride crosses the first arrow; the block it pushes comes back over that arrow, which
      // the push has not crossed, and follows the ride's path back into its own cell.
      {"push over an arrow the ride crossed", {"", "", "", "", "", ".@>$v", "..^<<"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(c.rows);
    const Board before = game.board;
    const Coord x = game.playerX, y = game.playerY;
    game.Press(KeyRight);
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.playerX, x);
    EXPECT_EQ(game.playerY, y);
    EXPECT_EQ(game.redraws, c.redraws);
  }
}

TEST(Cycle, RecordStartsAfreshWithEveryKeyPress) {
  Game game({"@v", ".."});
  game.Press(KeyRight);  // ride the arrow down
  EXPECT_EQ(game.playerY, 1);
  game.Press(KeyLeft);
  game.Press(KeyUp);
  game.Press(KeyRight);  // and ride the same arrow again
  EXPECT_EQ(game.board, AsciiBoard({".v", ".@"}));
  EXPECT_EQ(game.playerX, 1);
  EXPECT_EQ(game.playerY, 1);
}

TEST(Cycle, PushRecordStartsAfreshWithEveryPush) {
  Game game({"$>.."});
  const Coord tx = 1, ty = 0, bx = 0, by = 0;
  const TileCode leave = Floor;
  EXPECT_TRUE(game.PushBlock(tx, ty, bx, by, leave));
  EXPECT_EQ(game.board, AsciiBoard({".>$."}));
  game.board(0, 0) = Block;
  game.board(2, 0) = Floor;
  EXPECT_TRUE(game.PushBlock(tx, ty, bx, by, leave));
  EXPECT_EQ(game.board, AsciiBoard({".>$."}));
}

TEST(Push, TargetOffTheBoardOnEitherAxis) {
  struct Case {
    Coord tx, ty, bx, by;
  };
  for (const Case& c :
       {Case{-1, 3, 0, 3}, Case{16, 3, 15, 3}, Case{3, -1, 3, 0}, Case{3, 16, 3, 15}}) {
    SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
    Game game({});
    game.board(c.bx, c.by) = Block;
    const Board before = game.board;
    const TileCode leave = Floor;
    EXPECT_FALSE(game.PushBlock(c.tx, c.ty, c.bx, c.by, leave));
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.redraws, 0);
  }
}

TEST(Push, TargetOnTheBoardsBorderIsInside) {
  struct Case {
    Coord tx, ty, bx, by;
  };
  for (const Case& c :
       {Case{0, 3, 1, 3}, Case{15, 3, 14, 3}, Case{3, 0, 3, 1}, Case{3, 15, 3, 14}}) {
    SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
    Game game({});
    game.board(c.bx, c.by) = Block;
    const TileCode leave = ArrowDown;  // any code: the block's cell receives it
    EXPECT_TRUE(game.PushBlock(c.tx, c.ty, c.bx, c.by, leave));
    EXPECT_EQ(game.board(c.tx, c.ty), Block);
    EXPECT_EQ(game.board(c.bx, c.by), ArrowDown);
    EXPECT_EQ(game.redraws, 1);
  }
}

TEST(Push, AlongArrows) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> before;
    std::initializer_list<std::string_view> after;  // empty: no cell changes
    bool moved;
    long redraws;
  };
  const Case cases[] = {
      {"onto floor past one arrow", {"$>."}, {".>$"}, true, 2},
      {"into water past one arrow", {"$>~"}, {".>."}, true, 2},
      {"into a socket past one arrow", {"$>O"}, {".>#"}, true, 2},
      {"stopped past one arrow", {"$>#"}, {}, false, 2},
      {"stopped by the player past one arrow", {"$>@"}, {}, false, 2},
      {"arrow pointing back", {"$<"}, {}, false, 2},
      {"arrow on the edge pointing out", {"$^"}, {}, false, 1},
      {"long chain", {"$>>>>>>>>>>>>>>."}, {".>>>>>>>>>>>>>>$"}, true, 15},
      {"chain off the edge", {"$>>>>>>>>>>>>>>>"}, {}, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(c.before);
    const Board before = game.board;
    // The block is in column 0 of the last row given, and is pushed right.
    const Coord by = static_cast<Coord>(c.before.size() - 1), bx = 0, tx = 1;
    const TileCode leave = Floor;
    EXPECT_EQ(game.PushBlock(tx, by, bx, by, leave), c.moved);
    Board want = before;
    if (c.after.size() != 0) {
      const Board rows = AsciiBoard(c.after);
      for (int x = 0; x < boardSize; ++x) want(x, by) = rows(x, 0);
    }
    EXPECT_EQ(game.board, want);
    EXPECT_EQ(game.redraws, c.redraws);
  }
}

}  // namespace
}  // namespace velmora::test
