// What the player and a pushed block do with every tile code from 0 to 255.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "support/Game.h"

namespace velmora::test {
namespace {

// The outcome of one key press; an empty board means "no cell changed".
struct Outcome {
  std::vector<std::string_view> board;
  Coord x;
  Coord y;
  long redraws;
  long wins = 0;
};

Board MapOf(const std::vector<std::string_view>& rows) {
  Board board;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const Board row = AsciiBoard({rows[y]});
    for (int x = 0; x < boardSize; ++x) board(x, static_cast<int>(y)) = row(x, 0);
  }
  return board;
}

void Expect(Game& game, const Board& before, const Outcome& want) {
  EXPECT_EQ(game.board, want.board.empty() ? before : MapOf(want.board));
  EXPECT_EQ(game.playerX, want.x);
  EXPECT_EQ(game.playerY, want.y);
  EXPECT_EQ(game.redraws, want.redraws);
  EXPECT_EQ(game.wins, want.wins);
  EXPECT_EQ(game.startBoard, before) << "play never changes the saved level";
}

// The player stands at (1, 1) and steps right into the code at (2, 1); every other cell is Floor.
// Codes without a row here refuse the player: nothing changes, one redraw.
const std::map<int, Outcome>& PlayerRows() {
  static const std::map<int, Outcome> rows{
      {Floor, {{"", "..@"}, 2, 1, 1}},
      {Wall, {{}, 1, 1, 1}},
      {Block, {{"", "..@$"}, 2, 1, 2}},  // pushed onto Floor, then the player follows
      {Player, {{}, 1, 1, 1}},
      {Water, {{}, 1, 1, 1}},
      {Exit, {{}, 1, 1, 1, 1}},
      {SealingBlock, {{"", ".@#"}, 1, 1, 1}},
      {GhostBlock, {{"", "..@"}, 2, 1, 1}},
      {ArrowUp, {{"..@", "..^"}, 2, 0, 2}},
      {ArrowRight, {{"", "..>@"}, 3, 1, 2}},
      {ArrowDown, {{"", "..v", "..@"}, 2, 2, 2}},
      {ArrowLeft, {{}, 1, 1, 2}},  // points back at the player, who is an obstacle
      {InvisibleWall, {{}, 1, 1, 1}},
      {HiddenWall, {{"", ".@#"}, 1, 1, 1}},
      {CrumblingFloor, {{"", "..&"}, 2, 1, 1}},
      {Socket, {{}, 1, 1, 1}},
      {PlayerOnCrumbling, {{}, 1, 1, 1}},
  };
  return rows;
}

// The player at (1, 1) pushes the block at (2, 1) right into the code at (3, 1). Codes without a
// row here stop the block: nothing changes, one redraw by the push and one by the move.
const std::map<int, Outcome>& BlockRows() {
  static const std::map<int, Outcome> rows{
      {Floor, {{"", "..@$"}, 2, 1, 2}},
      {Water, {{"", "..@."}, 2, 1, 2}},
      {Socket, {{"", "..@#"}, 2, 1, 2}},
      {ArrowUp, {{"...$", "..@^"}, 2, 1, 3}},
      {ArrowRight, {{"", "..@>$"}, 2, 1, 3}},
      {ArrowDown, {{"", "..@v", "...$"}, 2, 1, 3}},
      {ArrowLeft, {{}, 1, 1, 3}},  // sends the block back into its own cell
  };
  return rows;
}

TEST(TileTable, PlayerWalksIntoEveryCode) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    Game game({"", ".@x"}, {{'x', static_cast<TileCode>(code)}});
    const Board before = game.board;
    game.Press(KeyRight);
    const auto row = PlayerRows().find(code);
    Expect(game, before, row != PlayerRows().end() ? row->second : Outcome{{}, 1, 1, 1});
  }
}

TEST(TileTable, BlockIsPushedIntoEveryCode) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    Game game({"", ".@$x"}, {{'x', static_cast<TileCode>(code)}});
    const Board before = game.board;
    game.Press(KeyRight);
    const auto row = BlockRows().find(code);
    const Outcome want = row != BlockRows().end() ? row->second : Outcome{{}, 1, 1, 2};
    Expect(game, before, want);

    // The same push made directly reports whether the block went, without the move's redraw.
    Game direct({"", ".@$x"}, {{'x', static_cast<TileCode>(code)}});
    const Coord tx = 3, ty = 1, bx = 2, by = 1;
    const TileCode leave = Floor;
    const bool moved = direct.PushBlock(tx, ty, bx, by, leave);
    EXPECT_EQ(moved, code == Floor || code == Water || code == Socket || code == ArrowUp ||
                         code == ArrowRight || code == ArrowDown);
    EXPECT_EQ(direct.redraws, want.redraws - 1);
  }
}

}  // namespace
}  // namespace velmora::test
