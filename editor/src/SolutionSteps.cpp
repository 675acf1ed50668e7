// A solution played out press by press on the game's rules: the board after every key press and
// the cells the player passes through, arrow rides included.
#include "SolutionSteps.h"

#include "velmora/HeadlessRules.h"

namespace velmora::editor {

SolutionSteps PlaySolution(const Board& level, const std::vector<KeyCode>& moves) {
  SolutionSteps steps;
  steps.moves = moves;
  HeadlessRules rules;
  StartLevel(rules, level);
  const auto visit = [&steps](Coord x, Coord y) {
    const Cell at{x, y};
    if (steps.path.empty() || !(steps.path.back() == at)) steps.path.push_back(at);
  };
  // The rules redraw after every single step, also within an arrow ride, so the position at each
  // redraw traces the whole path rather than only where each press ends.
  rules.onDraw = [&](const Board&) { visit(rules.playerX, rules.playerY); };
  visit(rules.playerX, rules.playerY);
  steps.boards.push_back(rules.board);
  steps.pathEnds.push_back(steps.path.size());
  for (const KeyCode key : moves) {
    rules.HandleKeyDown(key, 0);
    visit(rules.playerX, rules.playerY);
    steps.boards.push_back(rules.board);
    steps.pathEnds.push_back(steps.path.size());
  }
  return steps;
}

}  // namespace velmora::editor
