// A solution played out press by press on the game's rules: the board after every key press and
// the cells the player passes through, arrow rides included.
#include "SolutionSteps.h"

#include <cstdlib>

#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"

namespace velmora::editor {

namespace {

Cell Direction(int code) {
  switch (code) {
    case KeyUp:
    case ArrowUp: return {0, -1};
    case KeyRight:
    case ArrowRight: return {1, 0};
    case KeyDown:
    case ArrowDown: return {0, 1};
    default: return {-1, 0};
  }
}

// The cells from `from` to `to` that one key press took the player through. The rules move the
// player only where it comes to rest, so a ride is traced along the arrows of the board as it
// was before the press; where that does not lead to `to`, the two cells are joined directly.
std::vector<Cell> Passage(const Board& before, Cell from, Cell to, KeyCode key) {
  std::vector<Cell> cells;
  Cell step = Direction(key);
  Cell at = from;
  for (int guard = 0; guard < cellCount; ++guard) {
    at = {at.x + step.x, at.y + step.y};
    if (!OnBoard(at.x, at.y)) break;
    cells.push_back(at);
    if (at == to) return cells;
    if (!IsArrow(before(at.x, at.y))) break;
    step = Direction(before(at.x, at.y));
  }
  return {to};
}

}  // namespace

SolutionSteps PlaySolution(const Board& level, const std::vector<KeyCode>& moves) {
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
    steps.pushed.push_back(PushedABlock(before, rules.board));
    steps.boards.push_back(rules.board);
    steps.pathEnds.push_back(steps.path.size());
  }
  return steps;
}

}  // namespace velmora::editor
