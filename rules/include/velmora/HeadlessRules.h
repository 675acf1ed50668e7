// A null front end for the rules: counts redraws and win messages instead of showing them.
#pragma once

#include <functional>

#include "velmora/Rules.h"

namespace velmora {

class HeadlessRules : public Rules {
 public:
  long redraws = 0;
  long wins = 0;
  // Called at every redraw with the board as it stands then; leave empty when not needed.
  std::function<void(const Board&)> onDraw;
  // Called at every win message; leave empty when not needed.
  std::function<void()> onWin;

  void DrawBoard() override {
    ++redraws;
    if (onDraw) onDraw(board);
  }
  void ShowWinMessage() override {
    ++wins;
    if (onWin) onWin();
  }
};

// Puts `level` in place as the game's start-up does: the live board and the saved level both
// become it, and the player is located from the position a new game has, (0, 0), which stays
// when the board holds no Player. Nothing is drawn and no counter changes.
inline void StartLevel(Rules& rules, const Board& level) {
  rules.board = level;
  rules.startBoard = level;
  rules.playerX = 0;
  rules.playerY = 0;
  rules.LocatePlayer();
}

}  // namespace velmora
