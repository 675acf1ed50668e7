// A 16 x 16 board of tile codes, stored in row order exactly as a level file holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "velmora/TileCode.h"

namespace velmora {

struct Board {
  // Cell (x, y) is at linear index 16 * y + x; row 0 comes first.
  std::array<TileCode, cellCount> cells{};  // every cell starts as Floor

  constexpr TileCode& operator()(int x, int y) { return cells[Index(x, y)]; }
  constexpr TileCode operator()(int x, int y) const { return cells[Index(x, y)]; }

  static constexpr std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * boardSize + static_cast<std::size_t>(x);
  }

  // As bytes at run time: the element-wise comparison of tile codes is not compiled to one.
  friend constexpr bool operator==(const Board& a, const Board& b) {
    if (std::is_constant_evaluated()) return a.cells == b.cells;
    return std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
  }
};

// How messages name cell (x, y): "(x, y)". Built by appending, which g++ 12 does not wrongly
// warn about (-Wrestrict) as it does for a chain of string additions.
inline std::string CellText(int x, int y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ')';
  return text;
}

}  // namespace velmora
