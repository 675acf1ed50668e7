// Which cells a key press reads: the cells whose contents its outcome depends on.
#pragma once

#include <cstddef>

#include "SearchRules.h"

namespace velmora::detail {

// Whether pressing `key` on `rules` reads `cell`, which must not be the player's recorded
// position. The rules write a cell only after reading it, and whatever meets Floor enters it
// (the player steps on, a block lands there), so with Floor put in the cell's place the press
// leaves something else there exactly when it read the cell. `rules` is left as it was.
bool PressReads(const SearchRules& rules, KeyCode key, std::size_t cell);

}  // namespace velmora::detail
