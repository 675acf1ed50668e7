// The icon images cut from the sheet, and the icon that holds them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "TilePixels.h"

namespace velmora::test {
namespace {

// Compares the icon images with the tiles they are cut from, as 32-bit RGB so that differing
// colour tables do not matter. This helper checks what that comparison hides: no alpha channel, a
// colour table within the sheet's, and opaque pixels throughout. The last test asks the finished
// QIcon for both sizes and expects the same pixels back.
void ExpectOpaquePaletteImage(const QImage& image) {
  EXPECT_FALSE(image.hasAlphaChannel());
  const QList<QRgb> sheet = TileSheet().colorTable();
  for (QRgb rgb : image.colorTable()) EXPECT_TRUE(sheet.contains(rgb)) << ColourName(rgb);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(qAlpha(image.pixel(x, y)), 255);
  }
}

TEST(IconImage, ThirtyTwoPixelsArePlayerWaterBlockAndExitInTwoByTwo) {
  const QImage icon = IconImage32();
  ASSERT_EQ(icon.size(), QSize(32, 32));
  struct Quadrant {
    int left, top;
    TileCode code;
  };
  for (const Quadrant& q : {Quadrant{0, 0, Player}, Quadrant{16, 0, Water}, Quadrant{0, 16, Block},
                            Quadrant{16, 16, Exit}}) {
    EXPECT_EQ(Rgb(icon.copy(q.left, q.top, 16, 16)), RgbTile(q.code)) << int(q.code);
  }
  ExpectOpaquePaletteImage(icon);
}

TEST(IconImage, SixteenPixelsAreThePlayer) {
  const QImage icon = IconImage16();
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(Rgb(icon), RgbTile(Player));
  ExpectOpaquePaletteImage(icon);
}

TEST(WindowIcon, HoldsBothImagesUnchanged) {
  // QPixmap needs a QGuiApplication to exist, and that keeps references to argc and argv, so they
  // are declared first and outlive it.
  int argc = 1;
  char name[] = "velmora_tiles_test";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const QIcon icon = WindowIcon();
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_EQ(Rgb(icon.pixmap(QSize(32, 32)).toImage()), Rgb(IconImage32()));
  EXPECT_EQ(Rgb(icon.pixmap(QSize(16, 16)).toImage()), Rgb(IconImage16()));
}

}  // namespace
}  // namespace velmora::test
