// The drawing operations of the editor on a board: strokes, rectangles, flood fill, moving the
// figure.
#pragma once

#include <optional>
#include <vector>

#include "velmora/Board.h"

namespace velmora::editor {

struct Cell {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// The cells of a straight line from `from` to `to`, both included, with no gaps between
// neighbours, so that a fast drag that skips cells between two mouse events still paints a
// continuous stroke.
std::vector<Cell> LineCells(Cell from, Cell to);

// Sets every cell of the rectangle spanned by the corners `a` and `b` (in any order) to `code`.
void FillRectangle(Board& board, Cell a, Cell b, TileCode code);

// Sets the cell `start` and every cell joined to it through sides by cells of the same code to
// `code`.
void FloodFill(Board& board, Cell start, TileCode code);

// The cell of the figure that the game starts with, where that cell holds a Player or a player
// on crumbling floor; nothing where the game starts the figure on a cell without one.
std::optional<Cell> FigureCell(const Board& board);

// Puts the player at `cell` and leaves on the figure's old cell what it stood on (floor, or
// crumbling floor under a player on crumbling floor): painting the player moves the figure, as
// designers of the genre expect, rather than adding one that the game would take as a wall.
void MoveFigure(Board& board, Cell cell);

}  // namespace velmora::editor
