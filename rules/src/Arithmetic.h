// Checked conversions for coordinate arithmetic and for codes written into cells.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "velmora/TileCode.h"

namespace velmora::detail {

// Coordinates are 16-bit signed and an overflow is an error, never a silent wrap. With every
// recorded position on the board it cannot happen; the check keeps a broken caller loud.
inline Coord CheckedCoord(int value) {
  if (value < std::numeric_limits<Coord>::min() || value > std::numeric_limits<Coord>::max()) {
    throw std::overflow_error("board coordinate out of 16-bit range");
  }
  return static_cast<Coord>(value);
}

// A leave code reaches a cell only if it fits in a tile code.
inline TileCode CheckedTileCode(std::int16_t value) {
  if (value < 0 || value > 255) throw std::out_of_range("leave code is not a tile code");
  return static_cast<TileCode>(value);
}

// Keeps a nesting counter right even if a window service throws.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { --depth_; }

 private:
  int& depth_;
};

}  // namespace velmora::detail
