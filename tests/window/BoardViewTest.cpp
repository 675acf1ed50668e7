// What the game window shows: the window's size, the tile of every code, and crisp scaling.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPalette>

#include "velmora/Application.h"

#include "TestForm.h"
#include "support/AsciiBoard.h"

namespace velmora::test {
namespace {

// Every byte value once: cell i holds code i.
Board EveryCode() {
  Board board;
  for (int i = 0; i < cellCount; ++i) board.cells[static_cast<std::size_t>(i)] = TileCode(i);
  return board;
}

QImage Tile(const QImage& picture, int x, int y, int ratio = 1) {
  return picture.copy(x * 16 * ratio, y * 16 * ratio, 16 * ratio, 16 * ratio);
}

TEST(BoardView, TheWindowIsVelmoraWithAClientAreaOf387By281) {
  TestForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora"));
  EXPECT_EQ(form.size(), QSize(387, 281));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window keeps its size";
  // As designed: only cell 0, in the top-left corner, visible and without a picture.
  ASSERT_EQ(form.Image1.LoadedCount(), 1);
  EXPECT_TRUE(form.Image1[0].visible);
  EXPECT_EQ(form.Image1[0].geometry, QRect(0, 0, 16, 16));
  EXPECT_TRUE(form.Image1[0].picture.IsNull());
  EXPECT_EQ(form.board, Board{});
  EXPECT_EQ(form.startBoard, Board{});
  EXPECT_EQ(form.playerX, 0);
  EXPECT_EQ(form.playerY, 0);
}

// The icon as the window system gets it, at one of its two sizes.
QImage IconAt(const QIcon& icon, int size) {
  return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(BoardView, TheWindowAndTheApplicationCarryTheGameIcon) {
  SetUpApplication(*qApp);
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmora"));
  TestForm form;
  for (const QIcon& icon : {form.windowIcon(), QApplication::windowIcon()}) {
    EXPECT_TRUE(SamePixels(IconAt(icon, 32), IconImage32()));
    EXPECT_TRUE(SamePixels(IconAt(icon, 16), IconImage16()));
  }
}

TEST(BoardView, EveryCellShowsTheTileItsCodeCallsForPixelForPixel) {
  TestForm form;
  form.SetUpBoardView();
  form.board = EveryCode();
  form.DrawBoard();
  const QImage shown = BoardPicture(form);
  EXPECT_TRUE(SamePixels(shown, RenderBoard(form.board)));

  // Spot checks that do not go through RenderBoard: the rule for codes without a tile of their
  // own, and the corners of the board square.
  const struct {
    int code;
    TileCode looksLike;
  } alike[] = {{16, Player},  {17, Wall},  {19, Player}, {20, Water},      {32, Floor},
               {255, Socket}, {12, Floor}, {13, Floor},  {7, SealingBlock}};
  for (const auto& c : alike) {
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(SamePixels(Tile(shown, c.code % 16, c.code / 16), TileImage(c.looksLike)));
  }
  EXPECT_TRUE(SamePixels(Tile(shown, 15, 0), TileImage(Socket)));
  EXPECT_TRUE(SamePixels(Tile(shown, 0, 15), TileImage(Floor)));
}

TEST(BoardView, RedrawingShowsTheCurrentBoardAndChangesNoGameData) {
  TestForm form;
  form.SetUpBoardView();
  form.board = AsciiBoard({"@$~E", ">v<^"});
  form.startBoard = AsciiBoard({"#"});
  form.playerX = 7;
  form.playerY = 9;
  form.DrawBoard();
  form.board = AsciiBoard({"..$@", "CO&H"});
  const Board changed = form.board;
  form.DrawBoard();
  form.DrawBoard();
  EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(changed)));
  EXPECT_EQ(form.board, changed);
  EXPECT_EQ(form.startBoard, AsciiBoard({"#"}));
  EXPECT_EQ(form.playerX, 7);
  EXPECT_EQ(form.playerY, 9);
  // The clip origin is left at the tile of the last cell drawn, (15, 15).
  EXPECT_EQ(form.PictureClip1.ClipLeft(), 0);
  EXPECT_EQ(form.PictureClip1.ClipTop(), 0);
}

TEST(BoardView, OnlyTheBoardSquareShowsTilesTheRestIsTheBackground) {
  TestForm form;
  form.SetUpBoardView();
  form.board = EveryCode();
  form.DrawBoard();
  QImage image(form.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  form.render(&image);
  const QRgb background = form.palette().color(QPalette::Window).rgb();
  for (const QPoint p : {QPoint(256, 0), QPoint(386, 280), QPoint(0, 256), QPoint(300, 100),
                         QPoint(255, 256), QPoint(256, 255)}) {
    EXPECT_EQ(image.pixel(p), background) << p.x() << ", " << p.y();
  }
}

TEST(BoardView, ADenseScreenEnlargesEveryTilePixelToASharpSquare) {
  TestForm form;
  form.SetUpBoardView();
  form.board = EveryCode();
  form.DrawBoard();
  for (const int ratio : {2, 3}) {
    SCOPED_TRACE(ratio);
    EXPECT_TRUE(SamePixels(BoardPicture(form, ratio), RenderBoard(form.board, ratio)));
  }
}

}  // namespace
}  // namespace velmora::test
