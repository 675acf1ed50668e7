// The tile sheet embedded in the program, and pictures of boards cut from it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>

#include "velmora/Board.h"
#include "velmora/TileCode.h"

namespace velmora {

inline constexpr int tileSize = 16;

// The 64 x 64 sheet of 16 tiles, in the 16-colour palette; tile of code v (0 to 15) at left
// 16 * (v div 4), top 16 * (v mod 4). Loaded once from the program's resources.
const QImage& TileSheet();

// The top-left corner, in sheet pixels, of the tile that shows a cell holding `code`:
// PlayerOnCrumbling shows the Player tile, every other code the tile of its low four bits.
QPoint TileOrigin(TileCode code);

// The 16 x 16 picture that shows a cell holding `code`.
QImage TileImage(TileCode code);

// The whole board as the game shows it, 256 x 256 pixels times `scale`, enlarged with
// nearest-neighbour scaling only.
QImage RenderBoard(const Board& board, int scale = 1);

// The 32 x 32 icon image: Player top-left, Water top-right, Block bottom-left, Exit
// bottom-right, pixel for pixel from the sheet, in the sheet's palette and fully opaque.
QImage IconImage32();

// The 16 x 16 icon image: the Player tile.
QImage IconImage16();

// The window and application icon, holding both images. Needs a QGuiApplication.
QIcon WindowIcon();

}  // namespace velmora
