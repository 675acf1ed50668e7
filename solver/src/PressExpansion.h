// The guided search's expansion by single key presses: a stored state's children are the four
// arrow keys pressed on its board through the rules, each ordered by the worker's LowerBound.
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

namespace velmora::detail {

// A cache line of its own, as is the key it writes for each child: threads that write next to
// each other, or next to the codec's tables, would stall each other's every write.
class alignas(64) PressExpansion final : public Expansion {
 public:
  // All on the level as searched; they outlive the expansion and are shared by every worker.
  PressExpansion(const KeyCodec& codec, const Reachability& reach, const FillBound& fill,
                 const FrozenBlocks& frozen);

  std::uint16_t StartBound(const Board& level, Position start) override;
  void Expand(const std::uint64_t* key, int presses, int f, Frontier& frontier) override;
  std::size_t MostChildren() const override { return directions.size(); }

 private:
  static constexpr std::size_t childPadding = 8;  // words, one cache line on each side

  std::uint64_t* Child() { return child_.data() + childPadding; }

  const KeyCodec& codec_;
  std::size_t words_;
  SearchRules rules_;
  Board board_;  // of the state being expanded
  std::vector<std::uint64_t> child_;
  LowerBound bound_;
};

}  // namespace velmora::detail
