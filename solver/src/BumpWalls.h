// The board that searches play on: hidden walls and sealing blocks as the walls they act as.
#pragma once

#include "StateCodec.h"
#include "velmora/Board.h"

namespace velmora::detail {

// Hidden walls and sealing blocks act exactly as walls do, for the player and for blocks: a
// bump only turns them into the wall they already act as. Searching with walls in their place
// keeps apart no states that play could tell apart.
inline Board WithWallsForBumps(const Board& level, Position start) {
  Board board = level;
  const std::size_t startCell = Board::Index(start.x, start.y);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (cell == startCell) continue;  // the player stands there, whatever it holds
    if (board.cells[cell] == HiddenWall || board.cells[cell] == SealingBlock) {
      board.cells[cell] = Wall;
    }
  }
  return board;
}

}  // namespace velmora::detail
