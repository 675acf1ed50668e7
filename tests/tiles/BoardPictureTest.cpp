// Which tile shows which code, and whole boards drawn from the sheet at 1 and 3 times size.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TilePixels.h"

namespace velmora::test {
namespace {

TEST(TileOrigin, CodesZeroToFifteenFillTheSheetColumnByColumn) {
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(TileOrigin(TileCode(v)), QPoint(16 * (v / 4), 16 * (v % 4))) << v;
  }
}

TEST(TileOrigin, OtherCodesShowTheTileOfTheirLowFourBits) {
  struct Case {
    int code;
    TileCode shows;
  };
  for (const Case& c : {Case{PlayerOnCrumbling, Player}, Case{17, Wall}, Case{19, Player},
                        Case{20, Water}, Case{32, Floor}, Case{255, Socket}}) {
    EXPECT_EQ(TileOrigin(TileCode(c.code)), TileOrigin(c.shows)) << c.code;
    EXPECT_EQ(RgbTile(TileCode(c.code)), RgbTile(c.shows)) << c.code;
  }
  for (int v = 17; v < 256; ++v) {
    EXPECT_EQ(TileOrigin(TileCode(v)), TileOrigin(TileCode(v & 15))) << v;
  }
}

// A board that holds every code from 0 to 255, code 16 * y + x in cell (x, y).
Board EveryCode() {
  Board board;
  for (int i = 0; i < cellCount; ++i) board.cells[static_cast<std::size_t>(i)] = TileCode(i);
  return board;
}

TEST(RenderBoard, EachCellIsItsTileAtSixteenTimesItsCoordinates) {
  const QImage picture = Rgb(RenderBoard(EveryCode(), 1));
  ASSERT_EQ(picture.size(), QSize(256, 256));
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      const auto code = TileCode(16 * y + x);
      EXPECT_EQ(picture.copy(16 * x, 16 * y, 16, 16), RgbTile(code)) << x << ", " << y;
    }
  }
  // Cell (15, 0) holds 15, the Socket, at the top right; cell (0, 15) holds 240, a Floor.
  EXPECT_EQ(picture.copy(240, 0, 16, 16), RgbTile(Socket));
  EXPECT_EQ(picture.copy(0, 240, 16, 16), RgbTile(Floor));
}

TEST(RenderBoard, ThreeTimesSizeMakesEveryPixelASharpThreeByThreeSquare) {
  const Board board = EveryCode();
  const QImage small = Rgb(RenderBoard(board, 1));
  const QImage large = Rgb(RenderBoard(board, 3));
  ASSERT_EQ(large.size(), QSize(768, 768));
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) {
      ASSERT_EQ(large.pixel(x, y), small.pixel(x / 3, y / 3)) << x << ", " << y;
    }
  }
}

TEST(RenderBoard, RefusesAScaleBelowOne) {
  EXPECT_THROW(RenderBoard(Board{}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace velmora::test
