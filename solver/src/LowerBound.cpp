// The water's part of a child's bound: the parent's summary serves every child but one where a
// block moved, which is summarized afresh beside it; and the frozen blocks after a push.
#include "LowerBound.h"

namespace velmora::detail {

int LowerBound::RestingBeside(const Board& child, std::size_t cell) const {
  for (const Direction direction : directions) {
    const int next = Beyond(cell, direction);
    if (next == offBoard) continue;
    const auto block = static_cast<std::size_t>(next);
    if (child.cells[block] == Block && parent_->cells[block] != Block) return next;
  }
  return offBoard;
}

std::uint16_t LowerBound::WaterBound(const Board& child, std::size_t cell, bool pushed, int rest) {
  if (!pushed) return fill_.Bound(blocks_, cell);
  // A block that rests beside the player did not sink: the water is the parent's. Else (it
  // sank, rode on, or locked into a socket) the child's board is summarized afresh.
  if (rest != offBoard) {
    fill_.SummarizeMove(blocks_, cell, static_cast<std::size_t>(rest), childBlocks_);
  } else {
    fill_.Summarize(child, cache_, childBlocks_, &blocks_);
  }
  return fill_.Bound(childBlocks_, cell);
}

bool LowerBound::FrozeOnPush(const Board& child, std::size_t cell, std::size_t rest) const {
  // Only the pushed block is new where it rests, and a set of frozen blocks that it is not in
  // was frozen before the push too. The test is a pruning and need not find every lost state:
  // a block carried on by arrows, a wall left by crumbling floor or a filled socket may freeze
  // blocks unseen.
  return frozen_.MayFreeze(child, rest) && frozen_.Lost(child, cell);
}

}  // namespace velmora::detail
