// How the tool prints a board.
#pragma once

#include <string>

#include "velmora/Board.h"

namespace velmora::tool {

// Sixteen lines, one per row, each cell as two hexadecimal digits.
std::string FormatBoard(const Board& board);

}  // namespace velmora::tool
