// The walk region against a plain breadth-first walk, cell by cell, on boards whose floor runs to
// the edges of the board, where a set of cells as bits could wrap from one row into the next.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <utility>

#include "SmallBoard.h"
#include "WalkRegion.h"

namespace velmora::detail {
namespace {

struct Walked {
  std::array<std::uint16_t, cellCount> steps{};
  std::set<std::pair<std::size_t, Direction>> leaves;
};

Walked WalkCellByCell(const Board& board, std::size_t start) {
  Walked walked;
  walked.steps.fill(WalkRegion::outside);
  walked.steps[start] = 0;
  std::deque<std::size_t> queue{start};
  while (!queue.empty()) {
    const std::size_t at = queue.front();
    queue.pop_front();
    for (const Direction direction : directions) {
      const int next = Beyond(at, direction);
      if (next == offBoard) continue;
      const auto cell = static_cast<std::size_t>(next);
      if (board.cells[start] == Player && board.cells[cell] == Floor &&
          walked.steps[cell] == WalkRegion::outside) {
        walked.steps[cell] = static_cast<std::uint16_t>(walked.steps[at] + 1);
        queue.push_back(cell);
      }
    }
  }
  for (std::size_t at = 0; at < cellCount; ++at) {
    if (walked.steps[at] == WalkRegion::outside) continue;
    for (const Direction direction : directions) {
      const int next = Beyond(at, direction);
      if (next != offBoard && walked.steps[static_cast<std::size_t>(next)] == WalkRegion::outside)
        walked.leaves.emplace(at, direction);
    }
  }
  return walked;
}

void ExpectSameWalk(const Board& board, std::size_t start, WalkRegion& region) {
  const Walked expected = WalkCellByCell(board, start);
  region.From(board, start);
  std::size_t reached = 0;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    ASSERT_EQ(region.Steps(cell), expected.steps[cell]) << "cell " << cell;
    reached += expected.steps[cell] != WalkRegion::outside;
  }
  ASSERT_EQ(region.cells().size(), reached);
  for (std::size_t i = 1; i < region.cells().size(); ++i) {
    ASSERT_LE(region.Steps(region.cells()[i - 1]), region.Steps(region.cells()[i]));
  }
  std::set<std::pair<std::size_t, Direction>> leaves;
  std::uint16_t lastSteps = 0;
  for (const WalkRegion::Leave leave : region.leaves()) {
    ASSERT_TRUE(leaves.emplace(leave.cell, leave.direction).second) << "twice: " << +leave.cell;
    ASSERT_EQ(leave.steps, region.Steps(leave.cell));
    ASSERT_GE(leave.steps, lastSteps) << "leaves come by their steps";
    lastSteps = region.Steps(leave.cell);
  }
  EXPECT_EQ(leaves, expected.leaves);
}

TEST(WalkRegionTest, MatchesAWalkCellByCellOnRandomBoards) {
  std::mt19937 random(20261219);
  WalkRegion region;  // reused, as the search does, so that one walk's marks must not leak
  const std::array<TileCode, 4> codes{Floor, Floor, Wall, Block};
  for (int trial = 0; trial < 300; ++trial) {
    Board board;
    for (TileCode& cell : board.cells) cell = codes[random() % codes.size()];
    const std::size_t start = random() % cellCount;
    // Most walks start on the player's own tile; a few on a tile that does not walk.
    board.cells[start] = trial % 10 == 0 ? CrumblingFloor : Player;
    ExpectSameWalk(board, start, region);
  }
}

TEST(WalkRegionTest, StopsAtTheEdgesOfTheBoardAndNeverWrapsToTheNextRow) {
  WalkRegion region;
  // An open board: every edge cell is floor, and a corner start has two neighbours only.
  Board open;
  open.cells.fill(Floor);
  for (const std::size_t start : {std::size_t{0}, std::size_t{15}, std::size_t{240},
                                  std::size_t{255}, std::size_t{16}, std::size_t{31}}) {
    open.cells[start] = Player;
    ExpectSameWalk(open, start, region);
    EXPECT_TRUE(region.leaves().empty()) << "start " << start;
    open.cells[start] = Floor;
  }
  // A corridor along the right edge that the row below begins beside: (15, 1) and (0, 2) are
  // next to each other in cell order only.
  const Board corridor =
      test::SmallBoard({"################", "###############@", "..##############"});
  ExpectSameWalk(corridor, Board::Index(15, 1), region);
  EXPECT_EQ(region.cells().size(), 1U);
}

}  // namespace
}  // namespace velmora::detail
