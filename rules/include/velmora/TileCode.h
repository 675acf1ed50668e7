// The tile codes a board cell can hold, and the board coordinates they are addressed by.
#pragma once

#include <cstdint>

namespace velmora {

// One cell of the board. Codes 0 to 16 have names and rules; every other byte value is inert
// (it stops the player and blocks alike) and is kept unchanged.
enum TileCode : std::uint8_t {
  Floor = 0,
  Wall = 1,
  Block = 2,
  Player = 3,
  Water = 4,
  Exit = 5,
  SealingBlock = 6,
  GhostBlock = 7,
  ArrowUp = 8,
  ArrowRight = 9,
  ArrowDown = 10,
  ArrowLeft = 11,
  InvisibleWall = 12,
  HiddenWall = 13,
  CrumblingFloor = 14,
  Socket = 15,
  PlayerOnCrumbling = 16,
};

// Number of named codes (0 to 16).
inline constexpr int namedTileCodes = 17;

// Board coordinates are 16-bit signed; cell (x, y) lies on the board for x, y in 0..15.
using Coord = std::int16_t;

inline constexpr int boardSize = 16;
inline constexpr int cellCount = boardSize * boardSize;

constexpr bool IsArrow(TileCode code) { return code >= ArrowUp && code <= ArrowLeft; }

constexpr bool OnBoard(int x, int y) { return x >= 0 && x < boardSize && y >= 0 && y < boardSize; }

}  // namespace velmora
