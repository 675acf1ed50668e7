// The board's picture, drawn tile by tile from the sheet's own pixels.
#include "BoardPicture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "velmora/TileTable.h"

namespace velmora::web {

namespace {

#include "SheetPixels.inc"

// Keeps an RGBA picture of the board up to date by copying only the tiles that differ from those
// last drawn. The tiles are cut once from the palette sheet; Show then compares, copies and widens
// the changed area, which keeps growing over several calls until TakeChanges hands it out.
static_assert(sheetSize == 4 * BoardPicture::tileSize, "the sheet is a 4 x 4 grid of tiles");

// The sheet holds the tiles of codes 0 to 15 column by column: code v at left 16 * (v div 4),
// top 16 * (v mod 4).
using Tile = std::array<std::uint8_t, BoardPicture::tileSize * BoardPicture::tileSize * 4>;

Tile CutTile(int code) {
  constexpr int tile = BoardPicture::tileSize;
  const int left = code / 4 * tile;
  const int top = code % 4 * tile;
  Tile pixels{};
  for (int y = 0; y < tile; ++y) {
    for (int x = 0; x < tile; ++x) {
      // Sheet pixels are stored row by row: the first pixel of code 6 has left 16 and top 32, so
      // its index is 32 * 64 + 16 = 2064.
      const auto colour = sheetPixels[static_cast<std::size_t>((top + y) * sheetSize + left + x)];
      std::memcpy(&pixels[static_cast<std::size_t>((y * tile + x) * 4)],
                  sheetColours[colour].data(), 4);
    }
  }
  return pixels;
}

const std::array<Tile, 16>& Tiles() {
  static const std::array<Tile, 16> tiles = [] {
    std::array<Tile, 16> cut{};
    for (int code = 0; code < 16; ++code) cut[static_cast<std::size_t>(code)] = CutTile(code);
    return cut;
  }();
  return tiles;
}

}  // namespace

// No shown code equals noTile, so the first Show draws every cell.
BoardPicture::BoardPicture() { shown_.fill(noTile); }

bool BoardPicture::Show(const Board& board) {
  constexpr std::size_t rowBytes = tileSize * 4;
  constexpr std::size_t pictureRowBytes = static_cast<std::size_t>(size) * 4;
  bool changed = false;
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      const int shown = ShownCode(board(x, y));
      int& cell = shown_[Board::Index(x, y)];
      // Shown codes are compared, not raw ones, so a code change that keeps the same tile costs no
      // copy.
      if (cell == shown) continue;
      cell = shown;
      changed = true;
      // The area is a bounding box and may include unchanged cells: changes at (1, 2) and (5, 3)
      // give columns 1 to 5, rows 2 to 3.
      changed_.left = std::min(changed_.left, x);
      changed_.top = std::min(changed_.top, y);
      changed_.right = std::max(changed_.right, x);
      changed_.bottom = std::max(changed_.bottom, y);
      const Tile& tile = Tiles()[static_cast<std::size_t>(shown)];
      // Cell (2, 1) starts at byte 1 * 16 * 1024 + 2 * 64 = 16512.
      std::uint8_t* to = &pixels_[static_cast<std::size_t>(y) * tileSize * pictureRowBytes +
                                  static_cast<std::size_t>(x) * rowBytes];
      for (std::size_t row = 0; row < tileSize; ++row) {
        std::memcpy(to + row * pictureRowBytes, &tile[row * rowBytes], rowBytes);
      }
    }
  }
  return changed;
}

BoardPicture::Area BoardPicture::TakeChanges() { return std::exchange(changed_, Area{}); }

}  // namespace velmora::web
