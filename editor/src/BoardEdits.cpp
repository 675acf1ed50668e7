// The drawing operations of the editor on a board: strokes, rectangles, flood fill, moving the
// figure.
#include "BoardEdits.h"
#include "velmora/Direction.h"

#include <algorithm>
#include <cstdlib>

#include "velmora/HeadlessRules.h"

namespace velmora::editor {

// Changes a board in place or works out cells for a caller to paint, and keeps no record for undo.
// Cells off the board are handled differently by each operation: FillRectangle clamps its corners
// onto the board, FloodFill and MoveFigure ignore such a cell, and LineCells checks nothing.
// MoveFigure relies on FigureCell, which lets the game's own rules say where a level starts its
// figure instead of searching the tiles.
std::vector<Cell> LineCells(Cell from, Cell to) {
  // Bresenham's line: one cell per step along the longer axis.
  std::vector<Cell> cells;
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  Cell at = from;
  for (;;) {
    cells.push_back(at);
    if (at == to) break;
    // Both tests below use the error from before the step, so one pass can move on both axes. From
    // (0,0) to (2,1) the error starts at 2 - 1 = 1 and twice is 2: x and y both move, to (1,1).
    // Then twice is 4 and x moves alone, to (2,1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      at.y += sy;
    }
  }
  return cells;
}

void FillRectangle(Board& board, Cell a, Cell b, TileCode code) {
  const int left = std::clamp(std::min(a.x, b.x), 0, boardSize - 1);
  const int right = std::clamp(std::max(a.x, b.x), 0, boardSize - 1);
  const int top = std::clamp(std::min(a.y, b.y), 0, boardSize - 1);
  const int bottom = std::clamp(std::max(a.y, b.y), 0, boardSize - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) board(x, y) = code;
  }
}

void FloodFill(Board& board, Cell start, TileCode code) {
  if (!OnBoard(start.x, start.y)) return;
  const TileCode old = board(start.x, start.y);
  // Without this return, painted cells would still match `old` and be pushed again without end.
  if (old == code) return;
  std::vector<Cell> pending{start};
  // A cell is painted when it is pushed, not when it is popped, so it cannot enter the list twice.
  board(start.x, start.y) = code;
  while (!pending.empty()) {
    const Cell at = pending.back();
    pending.pop_back();
    for (const Direction direction : directions) {
      const Cell next{at.x + Info(direction).dx, at.y + Info(direction).dy};
      if (OnBoard(next.x, next.y) && board(next.x, next.y) == old) {
        board(next.x, next.y) = code;
        pending.push_back(next);
      }
    }
  }
}

std::optional<Cell> FigureCell(const Board& board) {
  HeadlessRules game;
  StartLevel(game, board);
  // The start position alone does not prove that a figure is there, so the tile on it decides.
  const TileCode code = board(game.playerX, game.playerY);
  if (code != Player && code != PlayerOnCrumbling) return std::nullopt;
  return Cell{game.playerX, game.playerY};
}

void MoveFigure(Board& board, Cell cell) {
  if (!OnBoard(cell.x, cell.y)) return;
  if (const std::optional<Cell> figure = FigureCell(board); figure && !(*figure == cell)) {
    // A reference, so that the assignment below writes to the board.
    TileCode& old = board(figure->x, figure->y);
    old = old == PlayerOnCrumbling ? CrumblingFloor : Floor;
  }
  board(cell.x, cell.y) = Player;
}

}  // namespace velmora::editor
