// The one table of the four directions: the arrow key that steps that way, the step, the arrow
// tile that carries that way and the move-string letter; and pressing a direction's key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "velmora/Board.h"
#include "velmora/Rules.h"
#include "velmora/TileCode.h"

namespace velmora {

// In the order of the arrow tiles' codes, which is also the order in which searches try the
// keys (and so picks between solutions of the same length).
enum class Direction : std::uint8_t { Up, Right, Down, Left };

struct DirectionInfo {
  Direction direction;
  KeyCode key;     // the arrow key that moves the player this way
  int dx;          // the step: x grows to the right,
  int dy;          // y downwards
  TileCode arrow;  // the arrow tile that carries the player and blocks this way
  char letter;     // in move strings (either case)
};

inline constexpr std::array<DirectionInfo, 4> directionTable{{
    {Direction::Up, KeyUp, 0, -1, ArrowUp, 'U'},
    {Direction::Right, KeyRight, 1, 0, ArrowRight, 'R'},
    {Direction::Down, KeyDown, 0, 1, ArrowDown, 'D'},
    {Direction::Left, KeyLeft, -1, 0, ArrowLeft, 'L'},
}};

// Every direction, in the table's order.
inline constexpr std::array<Direction, 4> directions{Direction::Up, Direction::Right,
                                                     Direction::Down, Direction::Left};

static_assert([] {
  for (std::size_t d = 0; d < directionTable.size(); ++d) {
    const DirectionInfo& info = directionTable[d];
    if (info.direction != directions[d] || info.arrow != ArrowUp + static_cast<int>(d)) {
      return false;
    }
  }
  return true;
}());

constexpr const DirectionInfo& Info(Direction direction) {
  return directionTable[static_cast<std::size_t>(direction)];
}

constexpr KeyCode KeyOf(Direction direction) { return Info(direction).key; }

constexpr Direction Opposite(Direction direction) {
  return directions[(static_cast<std::size_t>(direction) + 2) % directions.size()];
}

// The direction an arrow tile carries the player and blocks; `arrow` must be an arrow.
constexpr Direction ArrowDirection(TileCode arrow) {
  return directions[static_cast<std::size_t>(arrow - ArrowUp) % directions.size()];
}

// The direction of an arrow key; nothing for every other key code.
constexpr std::optional<Direction> KeyDirection(std::int16_t key) {
  for (const DirectionInfo& info : directionTable) {
    if (info.key == key) return info.direction;
  }
  return std::nullopt;
}

// The direction of a move-string letter in either case; nothing for every other character.
constexpr std::optional<Direction> LetterDirection(char letter) {
  for (const DirectionInfo& info : directionTable) {
    if (info.letter == letter || info.letter - 'A' + 'a' == letter) return info.direction;
  }
  return std::nullopt;
}

// The direction of the step (dx, dy); nothing unless it is one of the four unit steps.
constexpr std::optional<Direction> StepDirection(int dx, int dy) {
  for (const DirectionInfo& info : directionTable) {
    if (info.dx == dx && info.dy == dy) return info.direction;
  }
  return std::nullopt;
}

// What Beyond gives for a step off the board.
inline constexpr int offBoard = -1;

// The linear index (Board::Index) of the cell one step from `cell` in `direction`, or offBoard.
constexpr int Beyond(std::size_t cell, Direction direction) {
  const int x = static_cast<int>(cell % boardSize) + Info(direction).dx;
  const int y = static_cast<int>(cell / boardSize) + Info(direction).dy;
  return OnBoard(x, y) ? static_cast<int>(Board::Index(x, y)) : offBoard;
}

// Presses the direction's arrow key as the window's key handler does, without modifiers.
inline void Press(Rules& rules, Direction direction) {
  const std::int16_t key = KeyOf(direction);
  const std::int16_t noModifiers = 0;
  rules.HandleKeyDown(key, noModifiers);
}

}  // namespace velmora
