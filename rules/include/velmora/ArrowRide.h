// The cells that a ride along arrows crosses: where the rules carry the player, or a block,
// that enters an arrow.
#pragma once

#include <cstddef>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora {

struct ArrowRide {
  // The arrow cells crossed, in order, as linear indices (Board::Index), the entered one first.
  std::vector<std::size_t> arrows;
  // Where the arrows lead: the cell beyond the last of them, where the rules then try the
  // player's step or the block's push (offBoard past the edge); or, for a closed ride, the
  // arrow it came back to. The entered cell itself when that holds no arrow.
  int end = offBoard;
  // The arrows lead back to one of them: the rules refuse the press (or push) like a wall.
  bool closed = false;
};

// The ride that entering the cell `cell` of `board` starts. The board does not change during a
// ride until its end, so the board before the press tells all of it.
ArrowRide RideFrom(const Board& board, std::size_t cell);

}  // namespace velmora
