// The tile sheet embedded in the program, and pictures of boards cut from it.
#include "TileSheet.h"

#include <QPainter>
#include <stdexcept>

namespace velmora {

const QImage& TileSheet() {
  // Decoded on the first call and shared by later ones; if the lambda throws, nothing is stored
  // and the next call tries again.
  static const QImage sheet = [] {
    QImage image(QStringLiteral(":/velmora/tiles.xpm"));
    if (image.isNull() || image.size() != QSize(64, 64)) {
      throw std::runtime_error("the embedded tile sheet is missing or not 64 x 64 pixels");
    }
    return image;
  }();
  return sheet;
}

QPoint TileOrigin(TileCode code) {
  const int v = code == PlayerOnCrumbling ? Player : code;
  // Bits 2 and 3 pick the column, bits 0 and 1 the row: code 6 gives 4 * 4 = 16 and 2 * 16 = 32,
  // so (16, 32).
  return {(v & 12) * 4, (v & 3) * 16};
}

QImage TileImage(TileCode code) {
  return TileSheet().copy(QRect(TileOrigin(code), QSize(tileSize, tileSize)));
}

QImage RenderBoard(const Board& board, int scale) {
  if (scale < 1) throw std::invalid_argument("scale must be at least 1");
  QImage picture(boardSize * tileSize, boardSize * tileSize, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the picture is returned or scaled.
    QPainter painter(&picture);
    for (int y = 0; y < boardSize; ++y) {
      for (int x = 0; x < boardSize; ++x) {
        painter.drawImage(QPoint(x * tileSize, y * tileSize), TileSheet(),
                          QRect(TileOrigin(board(x, y)), QSize(tileSize, tileSize)));
      }
    }
  }
  if (scale == 1) return picture;
  // Fast transformation does not smooth, so each pixel becomes a scale x scale block.
  return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace velmora
