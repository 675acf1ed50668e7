// Blocks that no press can ever move again, and whether they shut the player off from every way
// to a win: a state where they do is lost.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "Reachability.h"
#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

class FrozenBlocks {
 public:
  // `reach` on the level as searched; it outlives this.
  explicit FrozenBlocks(const Reachability& reach);

  // The blocks of `board` that can never move: each has, on either axis, a cell beside it that
  // holds for good what neither a block nor the player can ever enter, or another such block.
  std::bitset<cellCount> Frozen(const Board& board) const;

  // Whether the block at `block` has, on either axis, a fixed cell or any block beside it: a
  // block that has not is not frozen, and cannot be what freezes another.
  bool MayFreeze(const Board& board, std::size_t block) const {
    const auto stops = [&](Direction side) {
      const int next = Beyond(block, side);
      return next == offBoard || fixed_[board.cells[static_cast<std::size_t>(next)]] ||
             board.cells[static_cast<std::size_t>(next)] == Block;
    };
    return (stops(Direction::Left) || stops(Direction::Right)) &&
           (stops(Direction::Up) || stops(Direction::Down));
  }

  // Whether, with the player at `cell`, the relaxed board with `frozen` closed leads to no cell
  // from which a press wins. Where it does not, `closing` (if given) receives the frozen cells
  // that the player's way meets.
  bool CutOff(std::size_t cell, const std::bitset<cellCount>& frozen,
              std::vector<std::size_t>* closing = nullptr) const;

  // Both: whether frozen blocks make the state lost.
  bool Lost(const Board& board, std::size_t cell) const {
    const std::bitset<cellCount> frozen = Frozen(board);
    return frozen.any() && CutOff(cell, frozen);
  }

  // Why the state is lost, naming the frozen blocks in the way ("the blocks at (2, 0) and
  // (3, 0) can never move again and cut the player off from every way to the exit"), or empty
  // where frozen blocks do not make it lost.
  std::string Reason(const Board& board, std::size_t cell) const;

 private:
  const Reachability& reach_;
  // Codes that a cell keeps for good and that stop both a pushed block and the player.
  std::bitset<256> fixed_;
};

}  // namespace velmora::detail
