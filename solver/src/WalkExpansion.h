// The guided search's expansion by walks: a stored state's children are the states after a
// shortest walk on plain floor (WalkRegion) and one more press that is not such a step, so that
// the states that differ only by where the player stands on open floor are never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Expansion.h"
#include "FillBound.h"
#include "KeyCodec.h"
#include "LowerBound.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "WalkRegion.h"

namespace velmora::detail {

// A cache line of its own, as is the key it writes for each child (see PressExpansion).
class alignas(64) WalkExpansion final : public Expansion {
 public:
  // All on the level as searched; they outlive the expansion and are shared by every worker.
  WalkExpansion(const KeyCodec& codec, const Reachability& reach, const FillBound& fill,
                const FrozenBlocks& frozen);

  // Whether the search may run by walks on `level` from `start`: where no arrow carries the
  // player and no press changes the state without moving it, every press moves the player by
  // one cell at most, and the trace-back finds the state before a press among few boards; the
  // player starts on its own tile, as every later state has it.
  static bool Applies(const Board& level, Position start, const Reachability& reach);

  std::uint16_t StartBound(const Board& level, Position start) override;
  void Expand(const std::uint64_t* key, int presses, int f, Frontier& frontier) override;
  std::size_t MostChildren() const override { return mostChildren_; }

 private:
  static constexpr std::size_t childPadding = 8;  // words, one cache line on each side

  std::uint64_t* Child() { return child_.data() + childPadding; }

  static constexpr int noneHeld = 1 << 30;

  const KeyCodec& codec_;
  const Reachability& reach_;
  std::size_t words_;
  std::size_t mostChildren_;
  SearchRules rules_;
  Board board_;   // of the state being expanded
  Board walked_;  // the same with the player walked to the cell that presses next
  WalkRegion region_;
  std::vector<std::uint64_t> child_;
  LowerBound bound_;
};

}  // namespace velmora::detail
