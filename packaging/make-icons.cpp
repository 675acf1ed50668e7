// Build-time tool: writes the hicolor theme icons of the game from the window's icon images.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "velmora/TileSheet.h"

namespace {

// Each installed size, and the icon image that is blown up for it. Only whole-number factors
// are used, so every source pixel becomes a square block and the pixel-art stays crisp.
struct IconSize {
  int size;
  bool fromSmall;  // the 16 x 16 image (Player tile) instead of the 32 x 32 one
};
constexpr IconSize iconSizes[] = {
    {16, true}, {32, false}, {48, true}, {64, false}, {128, false}, {256, false},
};

// Nearest-neighbour enlargement by a whole factor: no pixel is blended with its neighbours.
QImage Enlarge(const QImage& source, int factor) {
  const QImage from = source.convertToFormat(QImage::Format_ARGB32);
  QImage to(from.width() * factor, from.height() * factor, QImage::Format_ARGB32);
  for (int y = 0; y < to.height(); ++y) {
    for (int x = 0; x < to.width(); ++x) to.setPixel(x, y, from.pixel(x / factor, y / factor));
  }
  return to;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs(
        "Usage: velmora-make-icons OUTPUT_DIR ICON_NAME\n"
        "Writes OUTPUT_DIR/NxN/apps/ICON_NAME.png for N = 16, 32, 48, 64, 128, 256.\n",
        stderr);
    return 2;
  }
  const QString outputDir = QString::fromLocal8Bit(argv[1]);
  const QString iconName = QString::fromLocal8Bit(argv[2]);
  const QImage small = velmora::IconImage16();
  const QImage large = velmora::IconImage32();
  if (small.size() != QSize(16, 16) || large.size() != QSize(32, 32)) {
    std::fprintf(stderr,
                 "velmora-make-icons: icon images are %dx%d and %dx%d, not 16x16 and 32x32\n",
                 small.width(), small.height(), large.width(), large.height());
    return 1;
  }
  for (const IconSize& entry : iconSizes) {
    const QImage& source = entry.fromSmall ? small : large;
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(entry.size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, iconName);
    if (!QDir().mkpath(dir) || !Enlarge(source, entry.size / source.width()).save(file, "PNG")) {
      std::fprintf(stderr, "velmora-make-icons: cannot write %s\n", file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
