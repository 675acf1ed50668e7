// The room a new level starts as, for velmora-level new and the editor's New alike.
#include "velmora/NewLevel.h"

namespace velmora {

Board NewLevelBoard() {
  Board board;
  for (int i = 0; i < boardSize; ++i) {
    board(i, 0) = board(i, boardSize - 1) = Wall;
    board(0, i) = board(boardSize - 1, i) = Wall;
  }
  board(2, boardSize / 2) = Player;
  board(boardSize - 3, boardSize / 2) = Exit;
  return board;
}

}  // namespace velmora
