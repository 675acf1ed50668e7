// Why a frozen block never moves: a resting block moves only when the player pushes it from the
// cell on one side into the cell on the other. Where one of the two cells on an axis holds a
// code that never changes and lets neither in, or a block that cannot move either, no push
// along that axis is possible: towards it the block has no room, from it the player has no
// place to stand. The blocks that are stopped so on both axes, by walls or by each other, are
// the largest set in which each is held by the others and the walls; found by striking out,
// from all blocks, those that are not held until none is left to strike. None of them ever
// moves, so the player never enters their cells; where the relaxed board without those cells
// leads nowhere a press wins, no presses ever win.
#include "FrozenBlocks.h"

#include <algorithm>

#include "velmora/Direction.h"
#include "velmora/TileChanges.h"

namespace velmora::detail {

FrozenBlocks::FrozenBlocks(const Reachability& reach) : reach_(reach) {
  for (std::size_t code = 0; code < fixed_.size(); ++code) {
    const auto tile = static_cast<TileCode>(code);
    const CodeSet self = CodeSet().set(code);
    // Arrows never change, but carry a block on; every other code that never changes stops
    // blocks and the player alike (walls, the exit, inert codes).
    fixed_[code] = !IsArrow(tile) && ReachableCodes(self) == self;
  }
}

std::bitset<cellCount> FrozenBlocks::Frozen(const Board& board) const {
  std::bitset<cellCount> frozen;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (board.cells[cell] == Block) frozen.set(cell);
  }
  const auto stops = [&](std::size_t cell, Direction side) {
    const int next = Beyond(cell, side);
    if (next == offBoard) return true;
    const auto beside = static_cast<std::size_t>(next);
    return fixed_[board.cells[beside]] || frozen.test(beside);
  };
  for (bool struck = frozen.any(); struck;) {
    struck = false;
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (!frozen.test(cell)) continue;
      const bool across = stops(cell, Direction::Left) || stops(cell, Direction::Right);
      const bool along = stops(cell, Direction::Up) || stops(cell, Direction::Down);
      if (across && along) continue;
      frozen.reset(cell);
      struck = true;
    }
  }
  return frozen;
}

bool FrozenBlocks::CutOff(std::size_t cell, const std::bitset<cellCount>& frozen,
                          std::vector<std::size_t>* closing) const {
  std::bitset<cellCount> seen;
  std::array<std::uint8_t, cellCount> queue{};
  std::size_t tail = 0;
  queue[tail++] = static_cast<std::uint8_t>(cell);
  seen.set(cell);
  for (std::size_t head = 0; head < tail; ++head) {
    const std::size_t at = queue[head];
    if (reach_.Distance(at) == 1) return false;
    for (const std::uint8_t next : reach_.Next(at)) {
      if (seen.test(next)) continue;
      seen.set(next);
      if (frozen.test(next)) {
        if (closing != nullptr) closing->push_back(next);
        continue;
      }
      queue[tail++] = next;
    }
  }
  if (closing != nullptr) std::sort(closing->begin(), closing->end());
  return true;
}

std::string FrozenBlocks::Reason(const Board& board, std::size_t cell) const {
  const std::bitset<cellCount> frozen = Frozen(board);
  std::vector<std::size_t> closing;
  if (frozen.none() || !CutOff(cell, frozen, &closing)) return {};
  std::string reason = closing.size() == 1 ? "the block at " : "the blocks at ";
  for (std::size_t i = 0; i < closing.size(); ++i) {
    if (i != 0) reason += i + 1 == closing.size() ? " and " : ", ";
    reason += CellText(static_cast<int>(closing[i] % boardSize),
                       static_cast<int>(closing[i] / boardSize));
  }
  reason +=
      closing.size() == 1 ? " can never move again and cuts" : " can never move again and cut";
  reason += " the player off from every way to the exit";
  return reason;
}

}  // namespace velmora::detail
