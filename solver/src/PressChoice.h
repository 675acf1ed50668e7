// A state and a key pressed there, chosen among many the same way by every codec, thread count
// and run: the least player cell, then the least board, then the first direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

struct PressChoice {
  bool any = false;
  std::size_t cell = 0;
  Board board;
  Direction move = Direction::Up;
  std::vector<std::uint64_t> key;  // of the state

  bool Takes(std::size_t otherCell, const Board& other, Direction otherMove) const {
    if (!any) return true;
    if (otherCell != cell) return otherCell < cell;
    const int order = std::memcmp(other.cells.data(), board.cells.data(), cellCount);
    if (order != 0) return order < 0;
    return otherMove < move;
  }
  void Take(std::size_t otherCell, const Board& other, Direction otherMove, const std::uint64_t* k,
            std::size_t words) {
    any = true;
    cell = otherCell;
    board = other;
    move = otherMove;
    key.assign(k, k + words);
  }
  // Takes `other` where it comes first.
  void Offer(std::size_t otherCell, const Board& other, Direction otherMove, const std::uint64_t* k,
             std::size_t words) {
    if (Takes(otherCell, other, otherMove)) Take(otherCell, other, otherMove, k, words);
  }
  void Merge(const PressChoice& other) {
    if (other.any && Takes(other.cell, other.board, other.move)) *this = other;
  }
};

}  // namespace velmora::detail
