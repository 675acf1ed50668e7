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
  // With `storesAll`, every child is pressed and stored at once (see StoresAll).
  WalkExpansion(const KeyCodec& codec, const Reachability& reach, const FillBound& fill,
                const FrozenBlocks& frozen, bool storesAll);

  // Whether to store every child of a state at once, whatever its f, instead of only those
  // near the bucket's and expanding the state again for the others: on levels with arrows. A
  // ride lands the player far from where the walk ended, and the children of a state there lie
  // spread over many f: held back, a state of the benchmark's arrow levels was expanded 2.7 to
  // 3.7 times on average, each time pressing and bounding all its children again. Stored at
  // once, each is expanded once at most, for a fifth more states stored on the conveyor level
  // (the five-row moat stores the same states, as it is explored to the end). Without arrows
  // the bound holds most children far above any f the search reaches, and storing them all
  // took up to eleven times the states.
  static bool StoresAll(const Board& level);

  // Whether the search may run by walks on `level` from `start`: where no press changes the
  // state without moving the player, a press moves it by one cell or to the end of the arrows
  // it enters, and the trace-back finds the state before a press among few boards; the player
  // starts on its own tile, as every later state has it.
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
  bool storesAll_;
  SearchRules rules_;
  Board board_;   // of the state being expanded
  Board walked_;  // the same with the player walked to the cell that presses next
  WalkRegion region_;
  std::vector<std::uint64_t> child_;
  LowerBound bound_;
};

}  // namespace velmora::detail
