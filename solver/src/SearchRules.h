// The rules with the window services reduced to what the search needs (was the win shown?), and
// the one way the searches press a key on a board.
#pragma once

#include "Position.h"
#include "velmora/Direction.h"
#include "velmora/Rules.h"

namespace velmora::detail {

class SearchRules final : public Rules {
 public:
  bool won = false;

  // Presses the key of `direction` on the board as it stands, with the player at `position`;
  // board, playerX, playerY and won then tell what the press did.
  void Press(Position position, Direction direction) {
    playerX = position.x;
    playerY = position.y;
    won = false;
    velmora::Press(*this, direction);
  }
  // The same on `before`, which is copied in first.
  void Press(const Board& before, Position position, Direction direction) {
    board = before;
    Press(position, direction);
  }
  Position position() const { return Position{playerX, playerY}; }

 protected:
  void DrawBoard() override {}
  void ShowWinMessage() override { won = true; }
};

}  // namespace velmora::detail
