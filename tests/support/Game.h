// A headless game set up from an ASCII map, with a record of what every redraw showed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "support/AsciiBoard.h"
#include "velmora/HeadlessRules.h"

namespace velmora::test {

class Game : public HeadlessRules {
 public:
  // Loads the map as a level would be: both boards, the player located, no redraws counted yet.
  explicit Game(std::initializer_list<std::string_view> rows,
                const std::map<char, TileCode>& extra = {}) {
    StartLevel(*this, AsciiBoard(rows, extra));
    onDraw = [this](const Board& shown) { shots.push_back(shown); };
  }

  void Press(std::int16_t key, std::int16_t shift = 0) { HandleKeyDown(key, shift); }

  // Every board that a redraw showed, in order.
  std::vector<Board> shots;

  using Rules::DrawBoard;
};

}  // namespace velmora::test
