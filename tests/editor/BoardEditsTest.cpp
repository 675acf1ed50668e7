// The drawing operations on plain boards: strokes without gaps, rectangles, flood fill, new room.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardEdits.h"
#include "support/AsciiBoard.h"
#include "velmora/Solver.h"

namespace velmora::editor {
namespace {

using test::AsciiBoard;

// Calls the board operations directly, with no window, and compares what they return or leave on
// the board with drawn or listed results. Boards are drawn as rows of characters, and a cell
// outside the drawn rows is floor: that is why the second flood fill below gets as far as (15,
// 15). The operations change the board passed to them in place, so the loops take a fresh board
// for each case.
TEST(LineCells, EveryStepGoesToANeighbourAndTheEndsAreIncluded) {
  const struct {
    Cell from, to;
    // The longer of the two distances plus one: (15, 0) to (0, 4) is 15 across and 4 down, so 16
    // cells.
    std::size_t cells;
  } lines[] = {{{0, 0}, {0, 0}, 1},    {{0, 0}, {15, 0}, 16}, {{3, 9}, {3, 2}, 8},
               {{0, 0}, {15, 15}, 16}, {{15, 0}, {0, 4}, 16}, {{2, 1}, {5, 12}, 12}};
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::Message()
                 << line.from.x << "," << line.from.y << " -> " << line.to.x << "," << line.to.y);
    const std::vector<Cell> cells = LineCells(line.from, line.to);
    // An assertion, since front() and back() below must not be called on an empty vector.
    ASSERT_EQ(cells.size(), line.cells);
    EXPECT_EQ(cells.front(), line.from);
    EXPECT_EQ(cells.back(), line.to);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
      EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
    }
  }
}

TEST(FillRectangle, TheCornersMayComeInAnyOrder) {
  const Board expected = AsciiBoard({"", ".###", ".###", ".###"});
  // The third pair names the other diagonal, so smallest and largest must be found for x and y
  // separately.
  for (const auto& [a, b] : {std::pair{Cell{1, 1}, Cell{3, 3}}, std::pair{Cell{3, 3}, Cell{1, 1}},
                             std::pair{Cell{3, 1}, Cell{1, 3}}}) {
    Board board;
    FillRectangle(board, a, b, Wall);
    EXPECT_EQ(board, expected);
  }
}

TEST(FloodFill, FillsOnlyTheRegionJoinedThroughSides) {
  Board board = AsciiBoard({
      "..#..",
      "..#..",
      "###..",
      "...#.",
      "..#$.",
  });
  FloodFill(board, {0, 0}, Water);
  EXPECT_EQ(board, AsciiBoard({
                       "~~#..",
                       "~~#..",
                       "###..",
                       "...#.",
                       "..#$.",
                   }));
  // The other floor region is everything else, corners do not join; the block is not floor.
  FloodFill(board, {4, 0}, Exit);
  // Reached round the drawing: down column 4, along row 5, up column 0.
  EXPECT_EQ(board(0, 3), Exit);
  EXPECT_EQ(board(3, 4), Block);
  EXPECT_EQ(board(15, 15), Exit);
  // The same code again changes nothing.
  const Board before = board;
  // The start cell is Water already, so old and new code are the same.
  FloodFill(board, {0, 0}, Water);
  EXPECT_EQ(board, before);
}

TEST(MoveFigure, TakesTheFigureTheGameStartsWith) {
  const struct {
    const char* what;
    Board before;
    Cell to;
    Board after;
  } cases[] = {
      {"from floor", AsciiBoard({"@..E"}), {2, 0}, AsciiBoard({"..@E"})},
      {"onto itself", AsciiBoard({"@..E"}), {0, 0}, AsciiBoard({"@..E"})},
      {"off crumbling floor", AsciiBoard({"&..E"}), {1, 0}, AsciiBoard({"C@.E"})},
      // The game takes the leftmost column's player; the other stays where it is.
      {"of two", AsciiBoard({"..@", ".@.E"}), {3, 1}, AsciiBoard({"..@", "...@"})},
      {"none yet", AsciiBoard({"#..E"}), {1, 0}, AsciiBoard({"#@.E"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board = c.before;
    MoveFigure(board, c.to);
    EXPECT_EQ(board, c.after);
  }
}

}  // namespace
}  // namespace velmora::editor
