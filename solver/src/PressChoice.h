// A state and a key pressed there, chosen among many the same way by every codec, thread count
// and run: the shortest solution it ends, then the least player cell, then the least board, then
// the first direction, then the least cell that the player walked there from.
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
  // Presses of the solution that this press ends, the walk before it included; 0 where every
  // choice compared is one press from its state.
  int length = 0;
  std::size_t cell = 0;  // where the player presses
  Board board;           // as the press finds it
  Direction move = Direction::Up;
  // The player's cell in the stored state `key`, from which it walked to `cell` on plain floor:
  // `cell` itself where no walk comes first.
  std::size_t from = 0;
  int presses = 0;                 // the stored state's
  std::vector<std::uint64_t> key;  // of the stored state

  bool Takes(int otherLength, std::size_t otherCell, const Board& other, Direction otherMove,
             std::size_t otherFrom) const {
    if (!any) return true;
    if (otherLength != length) return otherLength < length;
    if (otherCell != cell) return otherCell < cell;
    const int order = std::memcmp(other.cells.data(), board.cells.data(), cellCount);
    if (order != 0) return order < 0;
    if (otherMove != move) return otherMove < move;
    return otherFrom < from;
  }
  bool Takes(std::size_t otherCell, const Board& other, Direction otherMove) const {
    return Takes(0, otherCell, other, otherMove, otherCell);
  }
  void Take(std::size_t otherCell, const Board& other, Direction otherMove, const std::uint64_t* k,
            std::size_t words) {
    any = true;
    length = 0;
    cell = otherCell;
    board = other;
    move = otherMove;
    from = otherCell;
    presses = 0;
    key.assign(k, k + words);
  }
  // Takes `other` where it comes first.
  void Offer(std::size_t otherCell, const Board& other, Direction otherMove, const std::uint64_t* k,
             std::size_t words) {
    if (Takes(otherCell, other, otherMove)) Take(otherCell, other, otherMove, k, words);
  }
  // The same for a press after a walk from `otherFrom` in the state `k`, stored with
  // `otherPresses` presses, that ends a solution of `otherLength` presses.
  void Offer(int otherLength, std::size_t otherCell, const Board& other, Direction otherMove,
             std::size_t otherFrom, int otherPresses, const std::uint64_t* k, std::size_t words) {
    if (!Takes(otherLength, otherCell, other, otherMove, otherFrom)) return;
    Take(otherCell, other, otherMove, k, words);
    length = otherLength;
    from = otherFrom;
    presses = otherPresses;
  }
  void Merge(const PressChoice& other) {
    if (other.any && Takes(other.length, other.cell, other.board, other.move, other.from)) {
      *this = other;
    }
  }
};

}  // namespace velmora::detail
