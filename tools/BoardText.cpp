// How the tool prints a board.
#include "BoardText.h"

#include <cstdio>

namespace velmora::tool {

std::string FormatBoard(const Board& board) {
  std::string text;
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      char cell[4];
      std::snprintf(cell, sizeof cell, x == 0 ? "%02x" : " %02x", board(x, y));
      text += cell;
    }
    text += '\n';
  }
  return text;
}

}  // namespace velmora::tool
