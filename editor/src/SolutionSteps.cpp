// A solution played out press by press on the game's rules: the board after every key press and
// the cells the player passes through, arrow rides included.
#include "SolutionSteps.h"

#include <optional>

#include "velmora/ArrowRide.h"
#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Rating.h"

namespace velmora::editor {

namespace {

Cell CellAt(std::size_t index) {
  return {static_cast<int>(index % boardSize), static_cast<int>(index / boardSize)};
}

// The cells from `from` to `to` that one key press took the player through. The rules move the
// player only where it comes to rest, so a ride is traced along the arrows of the board as it
// was before the press; where that does not lead to `to`, the two cells are joined directly.
std::vector<Cell> Passage(const Board& before, Cell from, Cell to, KeyCode key) {
  const std::optional<Direction> direction = KeyDirection(key);
  const int entered = direction ? Beyond(Board::Index(from.x, from.y), *direction) : offBoard;
  if (entered == offBoard) return {to};
  const ArrowRide ride = RideFrom(before, static_cast<std::size_t>(entered));
  std::vector<Cell> cells;
  for (const std::size_t arrow : ride.arrows) {
    cells.push_back(CellAt(arrow));
    if (cells.back() == to) return cells;
  }
  if (ride.end != offBoard) {
    cells.push_back(CellAt(static_cast<std::size_t>(ride.end)));
    if (cells.back() == to) return cells;
  }
  return {to};
}

}  // namespace

SolutionSteps TraceSolution(const Board& level, const std::vector<KeyCode>& moves) {
  SolutionSteps steps;
  steps.moves = moves;
  HeadlessRules rules;
  StartLevel(rules, level);
  steps.path.push_back({rules.playerX, rules.playerY});
  steps.boards.push_back(rules.board);
  steps.pathEnds.push_back(steps.path.size());
  for (const KeyCode key : moves) {
    const Board before = rules.board;
    const Cell from{rules.playerX, rules.playerY};
    rules.HandleKeyDown(key, 0);
    const Cell to{rules.playerX, rules.playerY};
    if (!(from == to)) {
      for (const Cell cell : Passage(before, from, to, key)) steps.path.push_back(cell);
    }
    steps.pushed.push_back(MovedBlock(before, rules.board));
    steps.boards.push_back(rules.board);
    steps.pathEnds.push_back(steps.path.size());
  }
  return steps;
}

}  // namespace velmora::editor
