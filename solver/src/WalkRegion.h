// Where the player can walk on a board without changing anything but its own place: a plain step
// is a press from a Player cell onto a Floor cell, which leaves Floor behind and nothing else,
// so the cells so reached are the Floor cells joined to the player's through Floor. A step back
// is a plain step too, so the walk between two of them is as long either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

class WalkRegion {
 public:
  static constexpr std::uint16_t outside = 0xFFFF;

  // The cells that plain steps reach from `cell`, where the player stands on `board`, with the
  // fewest steps to each; `cell` alone where it does not hold Player (crumbling floor, say).
  void From(const Board& board, std::size_t cell) {
    for (const std::uint8_t reached : cells_) steps_[reached] = outside;
    cells_.clear();
    Reach(cell, 0);
    if (board.cells[cell] != Player) return;
    for (std::size_t head = 0; head < cells_.size(); ++head) {
      const std::size_t at = cells_[head];
      for (const Direction direction : directions) {
        const int next = Beyond(at, direction);
        if (next == offBoard || steps_[static_cast<std::size_t>(next)] != outside) continue;
        if (board.cells[static_cast<std::size_t>(next)] != Floor) continue;
        Reach(static_cast<std::size_t>(next), steps_[at] + 1);
      }
    }
  }

  // In the order of their steps from the first, that one first.
  const std::vector<std::uint8_t>& cells() const { return cells_; }
  // Fewest plain steps to `cell`, or outside.
  std::uint16_t Steps(std::size_t cell) const { return steps_[cell]; }
  bool Holds(std::size_t cell) const { return steps_[cell] != outside; }

  // The keys of a shortest walk from `cell` to the first cell, appended to `keys`: at each cell
  // the first direction (in the order of `directions`) that comes a step nearer.
  void AppendWalkFrom(std::size_t cell, std::vector<KeyCode>& keys) const {
    while (steps_[cell] != 0) {
      for (const Direction direction : directions) {
        const int next = Beyond(cell, direction);
        if (next == offBoard || steps_[static_cast<std::size_t>(next)] + 1 != steps_[cell]) {
          continue;
        }
        keys.push_back(KeyOf(direction));
        cell = static_cast<std::size_t>(next);
        break;
      }
    }
  }

 private:
  void Reach(std::size_t cell, int steps) {
    steps_[cell] = static_cast<std::uint16_t>(steps);
    cells_.push_back(static_cast<std::uint8_t>(cell));
  }

  std::array<std::uint16_t, cellCount> steps_ = Outside();
  std::vector<std::uint8_t> cells_;

  static constexpr std::array<std::uint16_t, cellCount> Outside() {
    std::array<std::uint16_t, cellCount> steps{};
    steps.fill(outside);
    return steps;
  }
};

}  // namespace velmora::detail
