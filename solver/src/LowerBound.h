// The lower bound that orders the guided search, for one worker: of the presses still needed
// from a state, the walk on the relaxed board (Reachability) and the water still to be filled
// on the way (FillBound); never where blocks that moved froze (FrozenBlocks) and cut the player
// off. It keeps the water's summaries of the boards it has seen, so that a question about a
// child costs little where no block moved.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FillBound.h"
#include "FrozenBlocks.h"
#include "Reachability.h"
#include "velmora/Board.h"

namespace velmora::detail {

class LowerBound {
 public:
  static constexpr std::uint16_t never = Reachability::never;

  // All on the level as searched; they outlive the bound and are shared by every worker.
  LowerBound(const Reachability& reach, const FillBound& fill, const FrozenBlocks& frozen)
      : reach_(reach), fill_(fill), frozen_(frozen) {}
  LowerBound(const LowerBound&) = delete;
  LowerBound& operator=(const LowerBound&) = delete;

  // Presses still needed at the least from the start, `level` with the player at `cell`, or
  // never when no presses can win.
  std::uint16_t Start(const Board& level, std::size_t cell) {
    Parent(level, cell, 0);
    return Child(level, cell);
  }

  // The state whose children are asked about next: its board, which stays in place until the
  // next Parent, the player's cell and the state's own bound.
  void Parent(const Board& board, std::size_t cell, int bound) {
    parent_ = &board;
    parentCell_ = cell;
    parentBound_ = bound;
    if (fill_.active()) fill_.Summarize(board, cache_, blocks_);
  }

  // The same for a state expanded more than once, whose f in the bucket may exceed its own
  // bound: the bound of its own board, from which the children's are kept.
  std::uint16_t ParentOwn(const Board& board, std::size_t cell) {
    Parent(board, cell, 0);
    const std::uint16_t own = Child(board, cell, 0);
    parentBound_ = own == never ? 0 : own;
    return own;
  }

  // The bound that the parent's children are kept at least as high as, less their cost.
  int parentBound() const { return parentBound_; }

  // At most the water's part of Child for the push that moves the parent's block on `cell`
  // onto plain floor at `to` and leaves the player on `cell`, found without the child's board.
  std::uint16_t PushedWater(std::size_t cell, std::size_t to) const {
    return fill_.active() ? fill_.PushedBound(blocks_, cell, to) : 0;
  }

  // The bound of a child `cost` presses from the parent (one press, or a walk on plain floor
  // and one press): its board and the player's cell, or never. Never less than the parent's
  // less the cost, so that f never falls along a path (the water's bound alone may fall by two
  // in a press).
  std::uint16_t Child(const Board& child, std::size_t cell, int cost = 1) {
    std::uint16_t bound = reach_.Distance(cell);
    if (bound == never) return bound;
    // A press moved a block exactly when the player ended where the block stood: the player
    // steps there after every push, a ride's included.
    const bool pushed = cell != parentCell_ && parent_->cells[cell] == Block;
    const int rest = pushed ? RestingBeside(child, cell) : offBoard;
    if (fill_.active()) {
      const std::uint16_t fill = WaterBound(child, cell, pushed, rest);
      if (fill == never) return fill;
      bound = std::max(bound, fill);
    }
    if (rest != offBoard && FrozeOnPush(child, cell, static_cast<std::size_t>(rest))) return never;
    return static_cast<std::uint16_t>(std::max(static_cast<int>(bound), parentBound_ - cost));
  }

 private:
  // `rest`: where the pushed block came to rest beside the player (RestingBeside).
  std::uint16_t WaterBound(const Board& child, std::size_t cell, bool pushed, int rest);
  // The cell beside `cell` where the block that a push from there came to rest, if it rests
  // beside it (not sunk, carried on or locked in a socket); else offBoard.
  int RestingBeside(const Board& child, std::size_t cell) const;
  // Whether the block that the player pushed from `cell` froze on `rest`, where it came to
  // rest beside it, and frozen blocks make the child lost.
  bool FrozeOnPush(const Board& child, std::size_t cell, std::size_t rest) const;

  const Reachability& reach_;
  const FillBound& fill_;
  const FrozenBlocks& frozen_;
  const Board* parent_ = nullptr;
  std::size_t parentCell_ = 0;
  int parentBound_ = 0;
  FillBound::Cache cache_;
  FillBound::Blocks blocks_;       // of the parent
  FillBound::Blocks childBlocks_;  // of a child where a block moved
};

}  // namespace velmora::detail
