// The recorded position of the player in a searched state.
#pragma once

#include "velmora/TileCode.h"

namespace velmora::detail {

struct Position {
  Coord x = 0;
  Coord y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace velmora::detail
