// Boards for solver tests from a few short rows in the level text legend; the rest is Wall.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "velmora/Board.h"
#include "velmora/LevelLegend.h"

namespace velmora::test {

// Rows start at the top-left corner; every cell that no row reaches holds `fill`.
template <class Rows>
Board SmallBoard(const Rows& rows, TileCode fill = Wall) {
  Board board;
  board.cells.fill(fill);
  int y = 0;
  for (const std::string_view row : rows) {
    if (y >= boardSize || row.size() > boardSize) throw std::invalid_argument("map too large");
    int x = 0;
    for (const char c : row) {
      const auto code = FixedLegendCode(static_cast<char32_t>(c));
      if (!code) throw std::invalid_argument(std::string("no tile for map character ") + c);
      board(x++, y) = *code;
    }
    ++y;
  }
  return board;
}

inline Board SmallBoard(std::initializer_list<std::string_view> rows, TileCode fill = Wall) {
  return SmallBoard<std::initializer_list<std::string_view>>(rows, fill);
}

}  // namespace velmora::test
