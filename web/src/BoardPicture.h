// The page's picture cells: the board as 256 x 256 RGBA pixels, each cell the tile of its code.
#pragma once

#include <array>
#include <cstdint>

#include "velmora/Board.h"

namespace velmora::web {

class BoardPicture {
 public:
  static constexpr int tileSize = 16;
  static constexpr int size = boardSize * tileSize;

  // Every cell starts showing no tile: transparent black.
  BoardPicture();

  // The cells whose tiles changed: columns left to right and rows top to bottom, inclusive.
  struct Area {
    int left = boardSize;
    int top = boardSize;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
  };

  // Gives each cell the tile that the game shows for its code in `board`. Only cells whose tile
  // changes are copied, and they are added to the changed area; returns whether any changed.
  bool Show(const Board& board);

  // The area changed since the last call, so that the page repaints only that much.
  Area TakeChanges();

  // Row by row from the top-left, four bytes (red, green, blue, alpha) per pixel, as a canvas's
  // ImageData holds them.
  const std::uint8_t* Pixels() const { return pixels_.data(); }

 private:
  static constexpr int noTile = -1;
  std::array<std::uint8_t, static_cast<std::size_t>(size) * size * 4> pixels_{};
  std::array<int, cellCount> shown_;
  Area changed_;
};

}  // namespace velmora::web
