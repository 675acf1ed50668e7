// The built hicolor icons are the window's icon images, enlarged by nearest neighbour only.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <ostream>
#include <string>

#include "velmora/TileSheet.h"

namespace {

// Compares each built icon file with the image the library draws for the window, pixel by pixel. A
// case pairs an icon size with the size of its source image; the test loads the PNG, checks both
// sizes, then maps every icon pixel back to the source pixel it must repeat.
struct IconCase {
  int size;
  int sourceSize;  // 16: the Player tile image; 32: the four-tile image
};

void PrintTo(const IconCase& iconCase, std::ostream* out) {
  *out << iconCase.size << "x" << iconCase.size << " from " << iconCase.sourceSize << "x"
       << iconCase.sourceSize;
}

class IconFile : public testing::TestWithParam<IconCase> {};

TEST_P(IconFile, IsTheIconImageBlownUpPixelForPixel) {
  const auto [size, sourceSize] = GetParam();
  const QString file =
      QStringLiteral(VELMORA_ICON_DIR "/%1x%1/apps/" VELMORA_APP_ID ".png").arg(size);
  const QImage icon(file);
  ASSERT_FALSE(icon.isNull()) << "cannot read " << file.toStdString();
  ASSERT_EQ(icon.size(), QSize(size, size));
  const QImage source = sourceSize == 16 ? velmora::IconImage16() : velmora::IconImage32();
  ASSERT_EQ(source.size(), QSize(sourceSize, sourceSize));
  // Every listed size is a whole multiple of its source. For 48 from 16 the factor is 3, so icon
  // pixels 0 to 2 repeat source pixel 0, and pixel 47 repeats 47 / 3 = 15, the last one.
  const int factor = size / sourceSize;
  int wrong = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const QRgb want = source.pixel(x / factor, y / factor);
      const QRgb got = icon.pixel(x, y);
      // The count goes up only for a differing pixel, and only the first five are printed.
      if (got != want && wrong++ < 5) {
        ADD_FAILURE() << size << "x" << size << " pixel (" << x << ", " << y << ") is " << std::hex
                      << got << ", source pixel (" << x / factor << ", " << y / factor << ") is "
                      << want;
      }
      EXPECT_EQ(qAlpha(got), 255) << "icon pixel (" << x << ", " << y << ") is not opaque";
      // Stops at the first pixel that is not opaque, to avoid one failure for each pixel of a
      // transparent area.
      if (qAlpha(got) != 255) return;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ from a nearest-neighbour enlargement";
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, IconFile,
                         testing::Values(IconCase{16, 16}, IconCase{32, 32}, IconCase{48, 16},
                                         IconCase{64, 32}, IconCase{128, 32}, IconCase{256, 32}),
                         [](const testing::TestParamInfo<IconCase>& sizeCase) {
                           return "Size" + std::to_string(sizeCase.param.size);
                         });

}  // namespace
