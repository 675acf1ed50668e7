// A second lower bound for levels where water stands between the player and the exit: every
// water cell the player still has to cross needs a block of its own sunk into it first, and
// each press moves at most one block one cell. Where few crossings are left, each block is
// matched to the crossing it fills: a deep cell of a moat needs longer pushes than its shore.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

  // `level` as searched; `reach` on the same level. The bound applies only where every press
  // moves the player by at most one cell, that is, on levels without arrows.
  FillBound(const Board& level, Position start, const Reachability& reach);

  bool active() const { return active_; }

  // Fills `blocks` for `board`. Its crossings stay valid until `cache` summarizes another
  // board, but for the summary passed as `keep`, whose crossings that leaves in place.
  void Summarize(const Board& board, Cache& cache, Blocks& blocks,
                 const Blocks* keep = nullptr) const;

  // Presses still needed at the least with the player at `cell` on the summarized board, or
  // `never` when too few blocks can reach water for the crossings left; 0 when no water is in
  // the way.
  std::uint16_t Bound(const Blocks& blocks, std::size_t cell) const;

 private:
  const Cache::Entry& Crossings(const Board& board, Cache& cache, const Blocks* keep) const;
  // Whether a block on `block` can be pushed in direction `d`: the player can stand behind it.
  bool Pushable(std::size_t block, Direction d) const;
  // Fewest presses that move a block from each cell into one of the `targets`, or `never`.
  void PushesInto(const std::array<bool, cellCount>& targets,
                  std::array<std::uint16_t, cellCount>& pushes) const;
  void Match(const Blocks& blocks, std::size_t needed) const;
  std::uint32_t Approach(std::size_t block, const std::uint16_t* walks) const;

  bool active_ = false;
  const Reachability& reach_;
  std::array<bool, cellCount> water_{};            // water in the level
  std::array<bool, cellCount> holds_{};            // may ever hold a block
  std::array<std::uint16_t, cellCount> pushes_{};  // fewest presses moving a block there into water
  // For each cell, the cells from which the player can start pushing a block there on its way
  // to water.
  std::array<std::array<std::uint8_t, 4>, cellCount> pushers_{};
  std::array<std::uint8_t, cellCount> pusherCount_{};
  // Fewest presses between two cells that may hold the player, on the relaxed board.
  std::vector<std::uint16_t> walk_;
  std::uint16_t afterLastFill_ = never;  // presses from the last sinking push to a win
  std::vector<std::size_t> winning_;     // cells from which one press wins
  std::vector<std::uint8_t> waterCells_;
};

}  // namespace velmora::detail
