// A child that shows the win is recorded, one that no presses can win from is dropped, and one
// that is its parent again (the press changed nothing) is not offered.
#include "PressExpansion.h"

#include <algorithm>

namespace velmora::detail {

PressExpansion::PressExpansion(const KeyCodec& codec, const Reachability& reach,
                               const FillBound& fill, const FrozenBlocks& frozen)
    : codec_(codec),
      words_(static_cast<std::size_t>(codec.words())),
      child_(words_ + 2 * childPadding),
      bound_(reach, fill, frozen) {}

std::uint16_t PressExpansion::StartBound(const Board& level, Position start) {
  return bound_.Start(level, Board::Index(start.x, start.y));
}

void PressExpansion::Expand(const std::uint64_t* key, int presses, int f, Frontier& frontier) {
  Position position;
  codec_.Decode(key, board_, position);
  const std::size_t cell = Board::Index(position.x, position.y);
  bound_.Parent(board_, cell, f - presses);
  for (const Direction direction : directions) {
    rules_.Press(board_, position, direction);
    if (rules_.won) {
      frontier.Win(presses + 1, cell, board_, direction, cell, presses, key);
      continue;
    }
    const Position next = rules_.position();
    const std::uint16_t bound = bound_.Child(rules_.board, Board::Index(next.x, next.y));
    if (bound == LowerBound::never) continue;  // no way to a win from there, ever
    std::uint64_t* child = Child();
    codec_.Update(key, board_, rules_.board, next, child);
    if (std::equal(child, child + words_, key)) continue;
    if (!frontier.Offer(child, presses + 1, presses + 1 + bound)) return;
  }
}

}  // namespace velmora::detail
