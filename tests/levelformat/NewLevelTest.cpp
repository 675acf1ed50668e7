// The room a new level starts as: walls all round, the player and the exit on the middle row,
// and the way between them a walk to the right that wins.
#include <gtest/gtest.h>

#include <algorithm>

#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/NewLevel.h"

namespace velmora {
namespace {

TEST(NewLevelBoard, IsAWalledRoomWithThePlayerAndTheExitOnItsMiddleRow) {
  const Board board = NewLevelBoard();
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      const bool wall = x == 0 || y == 0 || x == boardSize - 1 || y == boardSize - 1;
      const TileCode expected = wall                ? Wall
                                : x == 2 && y == 8  ? Player
                                : x == 13 && y == 8 ? Exit
                                                    : Floor;
      EXPECT_EQ(board(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  HeadlessRules game;
  StartLevel(game, board);
  PlayMoves(game, ParseMoves("RRRRRRRRRR"));
  EXPECT_EQ(game.wins, 0);
  PlayMoves(game, ParseMoves("R"));
  EXPECT_EQ(game.wins, 1) << "eleven presses right walk into the exit";
}

}  // namespace
}  // namespace velmora
