// The directions' table read every way round, and arrow rides followed without moving against
// the rides that the rules make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/Game.h"
#include "velmora/ArrowRide.h"
#include "velmora/Direction.h"

namespace velmora::test {
namespace {

// Round trips through the direction table come first, then single steps between cells, then rides
// drawn by hand, and last a comparison on random boards that builds on those parts. Cells are
// passed as flat indexes made by At, while offBoard shares an int with them to mean that there is
// no cell, hence the casts between int and std::size_t. In the comparison Beyond finds the arrow
// being entered, RideFrom predicts the outcome from an untouched copy of the board, and Press
// makes the real move on a fresh game.
std::size_t At(int x, int y) { return Board::Index(x, y); }

TEST(Direction, EveryColumnOfTheTableLeadsBackToItsDirection) {
  for (const Direction direction : directions) {
    const DirectionInfo& info = Info(direction);
    SCOPED_TRACE(std::string(1, info.letter));
    EXPECT_EQ(KeyDirection(info.key), direction);
    EXPECT_EQ(ArrowDirection(info.arrow), direction);
    EXPECT_EQ(StepDirection(info.dx, info.dy), direction);
    EXPECT_EQ(LetterDirection(info.letter), direction);
    EXPECT_EQ(LetterDirection(static_cast<char>(info.letter - 'A' + 'a')), direction);
    EXPECT_EQ(Opposite(Opposite(direction)), direction);
    EXPECT_EQ(Info(Opposite(direction)).dx, -info.dx);
    EXPECT_EQ(Info(Opposite(direction)).dy, -info.dy);
    // One of dx and dy is 1 or -1 and the other 0, so neither a diagonal nor a standstill can
    // enter the table.
    EXPECT_EQ(std::abs(info.dx) + std::abs(info.dy), 1);
  }
  EXPECT_EQ(StepDirection(0, 0), std::nullopt);
  EXPECT_EQ(StepDirection(1, 1), std::nullopt);
  EXPECT_EQ(KeyDirection(KeyR), std::nullopt);
  EXPECT_EQ(KeyDirection(0), std::nullopt);
  // 'v' draws a down arrow on a test board, but neither case of it is a direction's letter. The
  // character is reported as a number because '\0' would not show in the output.
  for (const char other : {'x', 'E', ' ', '\0', 'V'}) {
    EXPECT_EQ(LetterDirection(other), std::nullopt) << static_cast<int>(other);
  }
}

// The arrows of the tile table point the way their direction steps.
TEST(Direction, ArrowTilesPointTheWayTheyStep) {
  const Board board = AsciiBoard({"^>", "v<"});
  EXPECT_EQ(ArrowDirection(board(0, 0)), Direction::Up);
  EXPECT_EQ(ArrowDirection(board(1, 0)), Direction::Right);
  EXPECT_EQ(ArrowDirection(board(0, 1)), Direction::Down);
  EXPECT_EQ(ArrowDirection(board(1, 1)), Direction::Left);
}

TEST(Direction, BeyondStopsAtEveryEdge) {
  struct Case {
    int x, y;
    Direction direction;
    int beyond;
  };
  // Cells are numbered row by row, so (15, 3) is 63 and (0, 4) is 64: consecutive indexes at
  // opposite edges. A step that added or subtracted 1 without looking at the column would join
  // them.
  const Case cases[] = {
      {0, 0, Direction::Up, offBoard},
      {0, 0, Direction::Left, offBoard},
      {15, 15, Direction::Down, offBoard},
      {15, 15, Direction::Right, offBoard},
      {15, 3, Direction::Left, static_cast<int>(At(14, 3))},
      {15, 3, Direction::Right, offBoard},  // not the next row's first cell
      {0, 4, Direction::Left, offBoard},    // not the row before's last cell
      {7, 0, Direction::Down, static_cast<int>(At(7, 1))},
      {7, 9, Direction::Up, static_cast<int>(At(7, 8))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << Info(c.direction).letter);
    EXPECT_EQ(Beyond(At(c.x, c.y), c.direction), c.beyond);
  }
}

// The list holds each crossed arrow once, in riding order. The end is the first cell without an
// arrow, offBoard, or, for a closed ride, the arrow that is met a second time. In the last case
// the ride crosses 0, 1, 2, 18 and 17 and comes back to 1, not to the entered 0, so watching for
// the entered cell alone would never end it.
TEST(ArrowRide, FollowsTheArrowsToTheirEnd) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> rows;
    int x, y;  // the entered cell
    std::vector<std::size_t> arrows;
    int end;
    bool closed;
  };
  const Case cases[] = {
      {"no arrow", {".."}, 1, 0, {}, static_cast<int>(At(1, 0)), false},
      {"one arrow onto floor", {">."}, 0, 0, {At(0, 0)}, static_cast<int>(At(1, 0)), false},
      {"a turn", {">v", ".E"}, 0, 0, {At(0, 0), At(1, 0)}, static_cast<int>(At(1, 1)), false},
      {"off the board", {"^"}, 0, 0, {At(0, 0)}, offBoard, false},
      {"facing arrows", {"><"}, 0, 0, {At(0, 0), At(1, 0)}, static_cast<int>(At(0, 0)), true},
      {"a square",
       {">v", "^<"},
       0,
       0,
       {At(0, 0), At(1, 0), At(1, 1), At(0, 1)},
       static_cast<int>(At(0, 0)),
       true},
      {"into a cycle that does not hold the entered arrow",
       {">>v", ".^<"},
       0,
       0,
       {At(0, 0), At(1, 0), At(2, 0), At(2, 1), At(1, 1)},
       static_cast<int>(At(1, 0)),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArrowRide ride = RideFrom(AsciiBoard(c.rows), At(c.x, c.y));
    EXPECT_EQ(ride.arrows, c.arrows);
    EXPECT_EQ(ride.end, c.end);
    EXPECT_EQ(ride.closed, c.closed);
  }
}

// On random boards thick with arrows, every press into an arrow that carries the player ends on
// the ride's end, and a closed ride leaves the player and the board as they were.
TEST(ArrowRide, AgreesWithTheRidesOfTheRules) {
  // The seed is fixed, so a failure repeats. The standard leaves the distribution's exact results
  // to the library, so boards may differ between libraries, and the counts at the end are lower
  // bounds, not exact figures.
  std::mt19937 random(17);
  // Repeated codes are weights: 6 of the 17 entries are arrows and 3 are Floor. Player is left
  // out, so the one placed below is the only one on the board.
  const TileCode codes[] = {Floor,   Floor,   Floor,      Wall,       Block,         Water,
                            Exit,    ArrowUp, ArrowRight, ArrowDown,  ArrowLeft,     ArrowUp,
                            ArrowUp, Socket,  GhostBlock, HiddenWall, CrumblingFloor};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(codes) - 1);
  int carried = 0;
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    Board level;
    for (TileCode& cell : level.cells) cell = codes[pick(random)];
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (IsArrow(level.cells[cell])) continue;
      for (const Direction direction : directions) {
        const int entered = Beyond(cell, direction);
        if (entered == offBoard || !IsArrow(level.cells[static_cast<std::size_t>(entered)])) {
          continue;
        }
        HeadlessRules game;
        game.board = level;
        game.board.cells[cell] = Player;
        game.playerX = static_cast<Coord>(cell % boardSize);
        game.playerY = static_cast<Coord>(cell / boardSize);
        // Copied after the Player code is written, because a ride may lead back to the starting
        // cell. RideFrom then ends there on a cell that is no arrow, so the ride is not closed,
        // and the last branch accepts Player as a code that stops the ride.
        const Board before = game.board;
        const ArrowRide ride = RideFrom(before, static_cast<std::size_t>(entered));
        Press(game, direction);
        const std::size_t now = Board::Index(game.playerX, game.playerY);
        const auto where = [&] {
          return "round " + std::to_string(round) + ", from " + std::to_string(cell) + " " +
                 Info(direction).letter + "\n" + AsciiText(before);
        };
        if (ride.closed) {
          ++refused;
          EXPECT_EQ(now, cell) << where();
          EXPECT_EQ(game.board, before) << where();
        } else if (now != cell) {
          ++carried;
          EXPECT_EQ(static_cast<int>(now), ride.end) << where();
          for (const std::size_t arrow : ride.arrows) {
            EXPECT_EQ(game.board.cells[arrow], before.cells[arrow]) << where();
          }
        } else if (ride.end != offBoard) {
          // Not carried: the ride's end holds what stops the player there.
          const TileCode stop = before.cells[static_cast<std::size_t>(ride.end)];
          // Block is not listed because it can go either way: one that moves on lets the player
          // in, and one that is stuck stops the ride.
          EXPECT_TRUE(stop != Floor && stop != GhostBlock && stop != CrumblingFloor)
              << TileName(stop) << " at the end of " << where();
        }
      }
    }
  }
  // The checks sit inside branches, so these bounds make sure that both outcomes came up often
  // enough to mean something.
  EXPECT_GT(carried, 1000) << carried;
  EXPECT_GT(refused, 50) << refused;
}

}  // namespace
}  // namespace velmora::test
