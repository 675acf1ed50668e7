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

}  // namespace velmora
