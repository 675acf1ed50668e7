// Cells that the game shows with the picture of another tile, and the mark that tells them apart.
#pragma once

#include <string>

#include "velmora/TileCode.h"

namespace velmora::editor {

// The short label the board view writes over a cell whose picture belongs to another code, or
// an empty string for a cell that looks like what it is: "I" invisible wall and "H" hidden wall
// (both look like Floor), "G" ghost block (looks like SealingBlock), "&" player on crumbling
// floor (looks like Player), and the number of a code from 17 to 255 (it shows the tile of its
// low four bits).
std::string LookAlikeMark(TileCode code);

}  // namespace velmora::editor
