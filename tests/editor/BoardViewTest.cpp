// The board view: whole zoom factors that fit the widget, the game's tiles pixel for pixel at
// every factor, and the cell under the mouse.
#include <gtest/gtest.h>

#include "BoardView.h"
#include "support/AsciiBoard.h"
#include "velmora/TileSheet.h"

namespace velmora::editor {
namespace {

// Sets a zoom and a size on a board view, then reads back its scale, its cell rectangles and its
// grabbed picture. Cell i of the board built here holds code i, so one comparison with RenderBoard
// covers the drawing of each code. Zoom 0 asks for the factor that fits the widget; other values
// are brought into 1 to 8.
Board EveryCode() {
  Board board;
  for (int i = 0; i < cellCount; ++i) board.cells[static_cast<std::size_t>(i)] = TileCode(i);
  return board;
}

TEST(BoardView, FitsTheLargestWholeFactorAndKeepsFixedOnesFrom1To8) {
  BoardView view;
  // The board is 256 pixels a side at factor 1. At 800x1200 the width allows 3 and the height 4,
  // and the smaller counts; 200x200 is too small for factor 1 and still gets it.
  const struct {
    QSize size;
    int zoom;
    int scale;
  } cases[] = {{{300, 300}, 0, 1},   {{600, 530}, 0, 2}, {{800, 1200}, 0, 3}, {{200, 200}, 0, 1},
               {{4000, 4000}, 0, 8}, {{300, 300}, 5, 5}, {{300, 300}, 9, 8},  {{300, 300}, -3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size.width() << "x" << c.size.height() << " zoom " << c.zoom);
    view.SetZoom(c.zoom);
    view.resize(c.size);
    EXPECT_EQ(view.scale(), c.scale);
  }
}

TEST(BoardView, ShowsTheGamesPictureCrispAtEveryFactorAndFindsTheCellUnderAPoint) {
  BoardView view;
  view.SetBoard(EveryCode());
  view.SetHiddenShown(false);  // the marks are drawn over the picture; here only the picture
  for (int zoom = 1; zoom <= BoardView::maxZoom; ++zoom) {
    SCOPED_TRACE(zoom);
    view.SetZoom(zoom);
    view.resize(256 * zoom + 40, 256 * zoom + 20);
    const QRect first = view.CellRect({0, 0});
    EXPECT_EQ(first.size(), QSize(16 * zoom, 16 * zoom));
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage board = shown.copy(QRect(first.topLeft(), QSize(256 * zoom, 256 * zoom)));
    EXPECT_EQ(board, RenderBoard(EveryCode(), zoom).convertToFormat(QImage::Format_RGB32));
    const Cell cells[] = {{0, 0}, {15, 15}, {7, 3}};
    for (const Cell cell : cells) {
      EXPECT_EQ(view.CellAt(view.CellRect(cell).center()), cell);
      EXPECT_EQ(view.CellAt(view.CellRect(cell).topLeft()), cell);
      EXPECT_EQ(view.CellAt(view.CellRect(cell).bottomRight()), cell);
    }
    // bottomRight() of a QRect is its last pixel inside, so one pixel further, as before
    // topLeft(), is off the board.
    EXPECT_FALSE(view.CellAt(first.topLeft() - QPoint(1, 0)));
    EXPECT_FALSE(view.CellAt(view.CellRect({15, 15}).bottomRight() + QPoint(1, 1)));
  }
}

}  // namespace
}  // namespace velmora::editor
