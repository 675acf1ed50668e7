// The water's part of a child's bound: the parent's summary serves every child but one where a
// block moved, which is summarized afresh beside it.
#include "LowerBound.h"

namespace velmora::detail {

std::uint16_t LowerBound::WaterBound(const Board& child, std::size_t cell) {
  // Without arrows a press moved a block exactly when the player stepped onto one.
  const bool pushed = cell != parentCell_ && parent_->cells[cell] == Block;
  if (pushed) fill_.Summarize(child, cache_, childBlocks_, &blocks_);
  return fill_.Bound(pushed ? childBlocks_ : blocks_, cell);
}

}  // namespace velmora::detail
