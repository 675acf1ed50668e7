// A second lower bound for levels where water stands between the player and the exit: every
// water cell the player still has to cross needs a block of its own sunk into it first, and
// each press moves at most one block, along one push (a ride on arrows included). Where few
// crossings are left, each block is matched to the crossing it fills: a deep cell of a moat
// needs longer pushes than its shore.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Position.h"
#include "Reachability.h"
#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

class FillBound {
 public:
  static constexpr std::uint16_t never = Reachability::never;

  // What the bound needs to know of one board: its blocks that can still reach water, and how
  // many water cells a way from each cell to the exit has to cross at the least.
  static constexpr std::size_t layers = 4;  // crossings matched block by block, at most
  using LayerPushes = std::array<std::uint16_t, layers>;

  struct Blocks {
    std::vector<std::uint8_t> cells;    // in order of `pushes`
    std::vector<std::uint16_t> pushes;  // ascending: presses that move the block into water
    // For each block of `cells`: presses that move it into a water cell after which a way to
    // the exit crosses 0, 1, 2 or 3 more water cells at the least.
    std::vector<LayerPushes> layerPushes;
    // For each cell, in the cache that summarized the board.
    const std::uint8_t* crossings = nullptr;

   private:
    friend class FillBound;
    // For each cell, in the same cache entry: what `layerPushes` holds for a block there.
    const std::array<LayerPushes, cellCount>* cellLayerPushes = nullptr;
    // For `matchedFor` crossings, for each block of `cells`: the fewest pushes of the blocks
    // matched to them where it is one of those, the walk after the last fill included. The
    // player's cell changes from press to press, the blocks seldom: kept for the next press.
    mutable std::size_t matchedFor = 0;
    mutable std::vector<std::uint32_t> matched;
    mutable std::vector<std::array<std::uint32_t, 1U << layers>> before, after;
  };

  // Per thread: the crossings of the water configurations met lately.
  class Cache {
   public:
    static constexpr std::size_t size = 128;

   private:
    friend class FillBound;
    struct Entry {
      std::array<std::uint64_t, 4> water{};
      std::array<std::uint8_t, cellCount> crossings{};
      std::array<LayerPushes, cellCount> layerPushes{};
    };
    // Allocated when first used: most levels meet only a few water configurations.
    std::array<std::unique_ptr<Entry>, size> entries_{};
    // For a board whose entry would take the place of one still in use.
    std::unique_ptr<Entry> spare_;

   public:
    // The most that the entries of one cache take.
    static constexpr std::size_t mostBytes = (size + 1) * sizeof(Entry);
  };

  // `level` as searched; `reach` on the same level. The bound stays off on a level whose start
  // position holds an arrow: the first press leaves floor there, which changes the rides.
  FillBound(const Board& level, Position start, const Reachability& reach);

  bool active() const { return active_; }

  // Fills `blocks` for `board`. Its crossings stay valid until `cache` summarizes another
  // board, but for the summary passed as `keep`, whose crossings that leaves in place.
  void Summarize(const Board& board, Cache& cache, Blocks& blocks,
                 const Blocks* keep = nullptr) const;
  // Fills `blocks` for a board that one push made from the board of `parent`, where the pushed
  // block left `from` and came to rest on `to` (so no water changed): the parent's crossings
  // serve it, and only that block changes its place among the blocks.
  void SummarizeMove(const Blocks& parent, std::size_t from, std::size_t to, Blocks& blocks) const;

  // Presses still needed at the least with the player at `cell` on the summarized board, or
  // `never` when too few blocks can reach water for the crossings left; 0 when no water is in
  // the way.
  std::uint16_t Bound(const Blocks& blocks, std::size_t cell) const;
  // At most what Bound gives for the board where one push moved the block on `from` onto `to`,
  // plain floor, from the board that `parent` summarizes, with the player on `from`, where the
  // push leaves it; `never` only where Bound is. It is found from the parent's matching without
  // summarizing that board, so that a child far above the search's f need not be pressed.
  std::uint16_t PushedBound(const Blocks& parent, std::size_t from, std::size_t to) const;

 private:
  // For each cell a list of cells, all in one array.
  struct CellLists {
    std::array<std::uint16_t, cellCount + 1> starts{};
    std::vector<std::uint8_t> cells;
    // From (owner, cell) pairs.
    void Assign(std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs);
    const std::uint8_t* begin(std::size_t owner) const { return cells.data() + starts[owner]; }
    const std::uint8_t* end(std::size_t owner) const { return cells.data() + starts[owner + 1]; }
  };

  const Cache::Entry& Crossings(const Board& board, Cache& cache, const Blocks* keep) const;
  // Where a push in direction `d` leaves a block that stands on `block`, on to the end of the
  // arrows it enters: a cell that may hold a block or water, or offBoard where no push is.
  static int PushedTo(const Board& level, const std::array<bool, cellCount>& holds,
                      const std::array<bool, cellCount>& water, const Reachability& reach,
                      std::size_t block, Direction d);
  // Fewest presses that move a block from each cell into one of the `targets`, or `never`.
  void PushesInto(const std::array<bool, cellCount>& targets,
                  std::array<std::uint16_t, cellCount>& pushes) const;
  void Match(const Blocks& blocks, std::size_t needed) const;
  // After Match: the best matching of the crossings of `mask` among the blocks but block `i`,
  // from the best matchings of those before it and those after it, split every way.
  static std::uint32_t MatchedWithout(const Blocks& blocks, std::size_t i, std::size_t mask);

  bool active_ = false;
  const Reachability& reach_;
  std::array<bool, cellCount> water_{};            // water in the level
  std::array<bool, cellCount> holds_{};            // may ever hold a block
  std::array<std::uint16_t, cellCount> pushes_{};  // fewest presses moving a block there into water
  // [cell][direction]: PushedTo on the level.
  std::array<std::array<std::int16_t, 4>, cellCount> pushedTo_{};
  CellLists pushedFrom_;  // for each cell, the cells whose blocks one push leaves there
  CellLists playerFrom_;  // for each cell, the cells from which a press may take the player there
  // [from * cellCount + block]: fewest presses that take the player from `from` to a cell from
  // which one press pushes a block on `block` towards water, on the relaxed board.
  std::vector<std::uint16_t> approach_;
  std::uint16_t afterLastFill_ = never;  // presses from the last sinking push to a win
  std::vector<std::size_t> winning_;     // cells from which one press wins
  std::vector<std::uint8_t> waterCells_;
};

}  // namespace velmora::detail
