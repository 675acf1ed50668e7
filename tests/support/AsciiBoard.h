// Boards for tests written as ASCII maps, one character per cell, and printed back the same way.
#pragma once

#include <initializer_list>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "velmora/Board.h"
#include "velmora/TileTable.h"

namespace velmora::test {

// The legend is the level text's: '.' Floor, '#' Wall, '$' Block, '@' Player and so on, as
// the tile table gives them. Any other code is placed with a letter of your own in `extra`.
inline const std::map<char, TileCode>& Legend() {
  static const std::map<char, TileCode> legend = [] {
    std::map<char, TileCode> characters;
    for (const TileInfo& tile : tileTable) characters.emplace(tile.character, tile.code);
    return characters;
  }();
  return legend;
}

// Builds a board from up to 16 rows of up to 16 characters; cells not given are Floor.
// `extra` maps further characters to codes, e.g. {{'x', TileCode{200}}}.
inline Board AsciiBoard(std::initializer_list<std::string_view> rows,
                        const std::map<char, TileCode>& extra = {}) {
  if (rows.size() > boardSize) throw std::invalid_argument("more than 16 rows");
  Board board;
  int y = 0;
  for (const std::string_view row : rows) {
    if (row.size() > boardSize) {
      throw std::invalid_argument("row longer than 16: " + std::string(row));
    }
    int x = 0;
    for (const char c : row) {
      auto found = extra.find(c);
      if (found == extra.end()) {
        found = Legend().find(c);
        if (found == Legend().end()) {
          throw std::invalid_argument(std::string("no code for map character '") + c + "'");
        }
      }
      board(x, y) = found->second;
      ++x;
    }
    ++y;
  }
  return board;
}

// The whole board as 16 lines in the legend above; codes without a character print as `?`.
inline std::string AsciiText(const Board& board) {
  std::string text;
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      char c = '?';
      for (const auto& [symbol, code] : Legend()) {
        if (code == board(x, y)) c = symbol;
      }
      text += c;
    }
    text += '\n';
  }
  return text;
}

}  // namespace velmora::test

namespace velmora {

// Lets GoogleTest show a board that differs from the expected one as a map.
inline void PrintTo(const Board& board, std::ostream* out) {
  *out << '\n' << test::AsciiText(board);
}

}  // namespace velmora
