// Play-testing a level on the game's own rules, with a move counter and undo of key presses.
#include "PlaySession.h"
#include "velmora/Direction.h"

namespace velmora::editor {

PlaySession::PlaySession(const Board& level) { StartLevel(rules_, level); }

bool PlaySession::Press(KeyCode key) {
  const bool arrow = KeyDirection(key).has_value();
  if (!arrow && key != KeyR) return false;
  history_.push_back({rules_.board, rules_.playerX, rules_.playerY, moves_, won_});
  const long winsBefore = rules_.wins;
  rules_.HandleKeyDown(key, 0);
  if (arrow) {
    ++moves_;
    if (rules_.wins != winsBefore) won_ = true;
  } else {
    moves_ = 0;
    won_ = false;
  }
  return true;
}

bool PlaySession::Undo() {
  if (history_.empty()) return false;
  const Snapshot& last = history_.back();
  rules_.board = last.board;
  rules_.playerX = last.playerX;
  rules_.playerY = last.playerY;
  moves_ = last.moves;
  won_ = last.won;
  history_.pop_back();
  return true;
}

}  // namespace velmora::editor
