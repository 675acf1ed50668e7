// Finding the player on the board.
#include "velmora/Rules.h"

namespace velmora {

void Rules::LocatePlayer() {
  // Scanning from the bottom-right, every match overwrites the one before, so the Player cell in
  // the leftmost column wins, and the topmost one within it.
  for (int x = boardSize - 1; x >= 0; --x) {
    for (int y = boardSize - 1; y >= 0; --y) {
      if (board(x, y) == Player) {
        playerX = static_cast<Coord>(x);
        playerY = static_cast<Coord>(y);
      }
    }
  }
}

}  // namespace velmora
