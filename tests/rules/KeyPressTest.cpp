// Key presses: walking, pushing, the keys that do nothing, the board's edges and what each
// redraw shows along the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/Game.h"

namespace velmora::test {
namespace {

// Each test draws a small board, presses keys and compares the whole board, the position and the
// number of redraws; rows and cells that are not drawn are Floor. The redraw count tells how far a
// press got: none if the target is off the board, one for a plain step or a refusing cell, and
// more when a push adds its own before the move's. The shots keep the board as it was at each
// redraw, which makes the order of the writes visible. The last two tests call MovePlayer and
// PushBlock directly, with arguments outside their ranges.
TEST(KeyPress, PushIntoWaterThenFollow) {
  Game game({"", "", "", "", "", "", "", "....@$~"});
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"", "", "", "", "", "", "", ".....@."}));
  EXPECT_EQ(game.playerX, 5);
  EXPECT_EQ(game.playerY, 7);
  ASSERT_EQ(game.redraws, 2);
  // The push redraws first: the block has sunk but the player has not moved yet.
  EXPECT_EQ(game.shots[0], AsciiBoard({"", "", "", "", "", "", "", "....@.."}));
}

TEST(KeyPress, BlockRidesTwoArrows) {
  Game game({"", "", "", "", "", "..@$>v"});
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"", "", "", "", "", "...@>v", ".....$"}));
  EXPECT_EQ(game.playerX, 3);
  EXPECT_EQ(game.playerY, 5);
  ASSERT_EQ(game.redraws, 4);  // three by the push, innermost first, one by the move
  // The inner redraws still show the block in its starting cell.
  const Board landed = AsciiBoard({"", "", "", "", "", "..@$>v", ".....$"});
  EXPECT_EQ(game.shots[0], landed);
  EXPECT_EQ(game.shots[1], landed);
  // The push tries (4, 5), (5, 5) and (5, 6) in turn, and the block's own cell (3, 5) is emptied
  // by the outermost of the three, after the block has landed. The player still stands at (2, 5),
  // because the move's redraw comes fourth.
  EXPECT_EQ(game.shots[2], AsciiBoard({"", "", "", "", "", "..@.>v", ".....$"}));
}

TEST(KeyPress, BlockRidingTwoArrowsIntoWallStays) {
  Game game({"", "", "", "", "", "..@$>v", ".....#"});
  const Board before = game.board;
  game.Press(KeyRight);
  EXPECT_EQ(game.board, before);
  EXPECT_EQ(game.playerX, 2);
  // Being refused costs as many redraws as succeeding: three for the cells the push tried and one
  // for the move.
  EXPECT_EQ(game.redraws, 4);
}

TEST(KeyPress, ArrowKeysStepTheirWay) {
  struct Case {
    std::int16_t key;
    Coord x, y;
  };
  for (const Case& c :
       {Case{KeyUp, 2, 1}, Case{KeyRight, 3, 2}, Case{KeyDown, 2, 3}, Case{KeyLeft, 1, 2}}) {
    SCOPED_TRACE(c.key);
    Game game({"", "", "..@"});
    game.Press(c.key);
    EXPECT_EQ(game.playerX, c.x);
    EXPECT_EQ(game.playerY, c.y);
    EXPECT_EQ(game.board(c.x, c.y), Player);
    EXPECT_EQ(game.board(2, 2), Floor);
    EXPECT_EQ(game.redraws, 1);
  }
}

TEST(KeyPress, ModifiersAreIgnored) {
  Game game({"", "", "..@"});
  game.Press(KeyRight, 1);
  EXPECT_EQ(game.playerX, 3);
  game.Press(KeyR, 1);  // Shift+R restarts like R
  EXPECT_EQ(game.board, game.startBoard);
  EXPECT_EQ(game.playerX, 2);
  // -1 has every bit set, so a press that looked at any modifier bit would show here.
  game.Press(KeyDown, -1);
  EXPECT_EQ(game.playerY, 3);
}

TEST(KeyPress, OtherKeysDoNothingAtAll) {
  const std::initializer_list<std::int16_t> keys{0,
                                                 8,
                                                 13,
                                                 27,
                                                 32,
                                                 36,
                                                 41,
                                                 48,
                                                 65,
                                                 81,
                                                 83,
                                                 112,
                                                 114,
                                                 -37,
                                                 -1,
                                                 std::numeric_limits<std::int16_t>::max(),
                                                 std::numeric_limits<std::int16_t>::min()};
  for (const std::int16_t key : keys) {
    SCOPED_TRACE(key);
    Game game({"", "", "..@"});
    const Board before = game.board;
    game.Press(key);
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.playerX, 2);
    EXPECT_EQ(game.playerY, 2);
    // Bumping into a wall redraws once, so zero means that no move was even tried.
    EXPECT_EQ(game.redraws, 0);
  }
}

TEST(KeyPress, StepOffTheBoardDoesNotRedraw) {
  struct Case {
    std::int16_t key;
    Coord x, y;
  };
  for (const Case& c : {Case{KeyUp, 4, 0}, Case{KeyLeft, 0, 9}, Case{KeyRight, 15, 3},
                        Case{KeyDown, 7, 15}, Case{KeyUp, 0, 0}, Case{KeyDown, 15, 15}}) {
    SCOPED_TRACE(testing::Message() << c.key << " at " << c.x << "," << c.y);
    Game game({});
    game.board(c.x, c.y) = Player;
    // A press starts from the recorded position, not from the Player code on the board. The code
    // was written after the game was set up, so the position has to be found again.
    game.LocatePlayer();
    const Board before = game.board;
    game.Press(c.key);
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.playerX, c.x);
    EXPECT_EQ(game.playerY, c.y);
    EXPECT_EQ(game.redraws, 0);
  }
}

TEST(KeyPress, HoldingAKeyWalksUntilStopped) {
  Game game({"@....#"});
  for (int i = 0; i < 8; ++i) game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"....@#"}));
  EXPECT_EQ(game.playerX, 4);
  EXPECT_EQ(game.redraws, 8);  // four steps, then four bumps into the wall
}

TEST(KeyPress, LevelWithoutPlayerMovesFromTheCorner) {
  // The legend gives 'x' the code 200. The '&' is the player on crumbling floor, a code of its own
  // that LocatePlayer does not look for, so the position stays at (0, 0).
  Game game({"x.", ".&"}, {{'x', TileCode{200}}});
  EXPECT_EQ(game.playerX, 0);
  EXPECT_EQ(game.playerY, 0);
  game.Press(KeyRight);  // the cell at the recorded position is overwritten, whatever it held
  EXPECT_EQ(game.board, AsciiBoard({".@", ".&"}));
  EXPECT_EQ(game.playerX, 1);
}

TEST(KeyPress, SealingAndHiddenWallsCloseAndKeepThePlayerOut) {
  for (const char wall : {'S', 'H'}) {
    SCOPED_TRACE(wall);
    const char row[] = {'@', wall, '\0'};
    Game game({row});
    game.Press(KeyRight);
    EXPECT_EQ(game.board, AsciiBoard({"@#"}));
    EXPECT_EQ(game.playerX, 0);
    EXPECT_EQ(game.redraws, 1);
    // The first press turned the cell into a wall while refusing the player; this one meets an
    // ordinary Wall, which redraws but changes nothing.
    game.Press(KeyRight);
    EXPECT_EQ(game.board, AsciiBoard({"@#"}));
    EXPECT_EQ(game.redraws, 2);
  }
}

TEST(KeyPress, InvisibleWallNeverChanges) {
  Game game({"@I"});
  for (int i = 0; i < 3; ++i) game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"@I"}));
  EXPECT_EQ(game.redraws, 3);
}

TEST(KeyPress, ExitShowsTheMessageEveryTimeAndChangesNothing) {
  Game game({"@E"});
  std::vector<long> redrawsAtWin;
  game.onWin = [&] { redrawsAtWin.push_back(game.redraws); };
  game.Press(KeyRight);
  game.Press(KeyRight);
  EXPECT_EQ(game.wins, 2);
  EXPECT_EQ(game.board, AsciiBoard({"@E"}));
  EXPECT_EQ(game.playerX, 0);
  // The first message comes at 0 redraws and that press then makes one, so the second message
  // comes at 1.
  EXPECT_EQ(redrawsAtWin, (std::vector<long>{0, 1}));  // the message comes before the redraw
}

TEST(KeyPress, GhostBlockIsGoneOnceWalkedThrough) {
  Game game({"@G."});
  game.Press(KeyRight);
  // The cell now holds a plain Player code with no trace of the ghost block, so leaving it puts
  // Floor there.
  EXPECT_EQ(game.board, AsciiBoard({".@."}));
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({"..@"}));
}

TEST(KeyPress, CrumblingFloorLeavesAWallBehind) {
  Game game({"@C."});
  game.Press(KeyRight);
  // The '&' in the cell itself records what the player stands on, and it decides that Wall and not
  // Floor is left behind.
  EXPECT_EQ(game.board, AsciiBoard({".&."}));
  game.Press(KeyLeft);  // Floor is where the player came from, but a crumbling cell refuses
  EXPECT_EQ(game.board, AsciiBoard({"@#."}));
  EXPECT_EQ(game.playerX, 0);

  Game rideOff({"@C>."});  // carried off by an arrow, the cell crumbles too
  rideOff.Press(KeyRight);
  // This press enters the arrow at (2, 0), which carries the player on to (3, 0). The wall goes
  // into the cell the press started from, and the arrow stays.
  rideOff.Press(KeyRight);
  EXPECT_EQ(rideOff.board, AsciiBoard({".#>@"}));
  EXPECT_EQ(rideOff.playerX, 3);
}

TEST(KeyPress, BlockAgainstTheEdgeOrAWall) {
  Game edge({"$@"});
  edge.Press(KeyLeft);
  EXPECT_EQ(edge.board, AsciiBoard({"$@"}));
  EXPECT_EQ(edge.redraws, 1);  // the push returns at its range test without a redraw

  Game wall({"#$@"});
  wall.Press(KeyLeft);
  EXPECT_EQ(wall.board, AsciiBoard({"#$@"}));
  // Here the push reaches a cell on the board and redraws on being refused, and the move adds the
  // second redraw.
  EXPECT_EQ(wall.redraws, 2);
}

TEST(KeyPress, PushIntoSocketMakesAWall) {
  Game game({"@$O"});
  game.Press(KeyRight);
  EXPECT_EQ(game.board, AsciiBoard({".@#"}));
  // The filled socket is a Wall now, so the player cannot follow the block into it.
  game.Press(KeyRight);
  EXPECT_EQ(game.playerX, 1);
}

TEST(KeyPress, PushLeavesFloorWhateverThePlayerLeaves) {
  Game game({"&$."});
  game.Press(KeyRight);
  // Two leave codes are at work: the player's cell becomes Wall because of the '&', while the
  // block's cell gets Floor before the player steps in.
  EXPECT_EQ(game.board, AsciiBoard({"#@$"}));
}

TEST(MovePlayer, LeaveCodeMustBeATileCode) {
  // These are the nearest values on either side of the codes 0 to 255. Cut down to a byte, they
  // would pass as 255 and 0.
  for (const std::int16_t leave : {std::int16_t{-1}, std::int16_t{256}}) {
    SCOPED_TRACE(leave);
    Game game({"@."});
    const Coord tx = 1, ty = 0, ox = 0, oy = 0;
    EXPECT_THROW(game.MovePlayer(tx, ty, ox, oy, leave), std::out_of_range);
    EXPECT_EQ(game.board, AsciiBoard({"@."}));  // refused before any cell or the position moved
    EXPECT_EQ(game.playerX, 0);
  }
  Game game({"@."});
  const Coord tx = 1, ty = 0, ox = 0, oy = 0;
  // 255 is the top of the range and is written as given, though no tile in these tests is named
  // for it.
  const std::int16_t leave = 255;
  game.MovePlayer(tx, ty, ox, oy, leave);
  EXPECT_EQ(game.board(0, 0), 255);
  EXPECT_EQ(game.board(1, 0), Player);
}

TEST(PushBlock, BlockCellOffTheBoardIsRefusedLoudly) {
  Game game({});
  const Coord tx = 0, ty = 0, bx = -1, by = 0;
  const TileCode leave = Floor;
  // The target (0, 0) is on the board, so the block's cell alone causes the throw. A target off
  // the board is an ordinary refusal that returns false; a block's cell off the board is a
  // caller's error.
  EXPECT_THROW(game.PushBlock(tx, ty, bx, by, leave), std::invalid_argument);
  EXPECT_EQ(game.board, Board{});
  EXPECT_EQ(game.redraws, 0);
}

}  // namespace
}  // namespace velmora::test
