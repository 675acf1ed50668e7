// The tile sheet embedded in the program, and pictures of boards cut from it.
#include "velmora/TileSheet.h"

#include <QPainter>
#include <QPixmap>
#include <stdexcept>

#include "velmora/TileTable.h"

namespace velmora {

// Supplies the tile artwork from one palette image, loaded from the program's resources on first
// use and shared by all later calls. A load that throws leaves the static unset, so the next call
// tries again. Board pictures and single tiles are cut through TileOrigin, while the icons copy
// palette indices instead, which relies on the format check made here.
const QImage& TileSheet() {
  static const QImage sheet = [] {
    QImage image(QStringLiteral(":/velmora/tiles.xpm"));
    if (image.isNull() || image.size() != QSize(64, 64)) {
      throw std::runtime_error("the embedded tile sheet is missing or not 64 x 64 pixels");
    }
    if (image.format() != QImage::Format_Indexed8 || image.hasAlphaChannel()) {
      throw std::runtime_error("the embedded tile sheet is not an opaque palette image");
    }
    return image;
  }();
  return sheet;
}

// The upper two bits of the shown code pick the column and the lower two the row: a shown code of
// 6 gives (6 & 12) * 4 = 16 and (6 & 3) * 16 = 32.
QPoint TileOrigin(TileCode code) {
  const int v = ShownCode(code);
  return {(v & 12) * 4, (v & 3) * 16};
}

QImage TileImage(TileCode code) {
  return TileSheet().copy(QRect(TileOrigin(code), QSize(tileSize, tileSize)));
}

QImage RenderBoard(const Board& board, int scale) {
  if (scale < 1) throw std::invalid_argument("scale must be at least 1");
  QImage picture(boardSize * tileSize, boardSize * tileSize, QImage::Format_RGB32);
  {
    // The inner scope ends the painter before the picture is returned or scaled.
    QPainter painter(&picture);
    for (int y = 0; y < boardSize; ++y) {
      for (int x = 0; x < boardSize; ++x) {
        painter.drawImage(QPoint(x * tileSize, y * tileSize), TileSheet(),
                          QRect(TileOrigin(board(x, y)), QSize(tileSize, tileSize)));
      }
    }
  }
  if (scale == 1) return picture;
  // Fast transformation repeats pixels without smoothing, so tile edges stay sharp.
  return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

// Copies the tile of `code` into `target` with its top-left at `at`, index for index, so the
// result keeps the sheet's palette and no pixel is blended.
void PutTile(QImage& target, TileCode code, QPoint at) {
  const QImage& sheet = TileSheet();
  const QPoint origin = TileOrigin(code);
  for (int r = 0; r < tileSize; ++r) {
    for (int c = 0; c < tileSize; ++c) {
      const int index = sheet.pixelIndex(origin.x() + c, origin.y() + r);
      // For an indexed image setPixel takes a palette index, not a colour.
      target.setPixel(at.x() + c, at.y() + r, static_cast<uint>(index));
    }
  }
}

QImage PaletteImage(int size) {
  // The pixels start uninitialised, so callers must cover the whole square with tiles.
  QImage image(size, size, QImage::Format_Indexed8);
  image.setColorTable(TileSheet().colorTable());
  return image;
}

}  // namespace

QImage IconImage32() {
  QImage icon = PaletteImage(2 * tileSize);
  PutTile(icon, Player, {0, 0});
  PutTile(icon, Water, {tileSize, 0});
  PutTile(icon, Block, {0, tileSize});
  PutTile(icon, Exit, {tileSize, tileSize});
  return icon;
}

QImage IconImage16() {
  QImage icon = PaletteImage(tileSize);
  PutTile(icon, Player, {0, 0});
  return icon;
}

QIcon WindowIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(IconImage32()));
  icon.addPixmap(QPixmap::fromImage(IconImage16()));
  return icon;
}

}  // namespace velmora
