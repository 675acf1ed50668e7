// Why the bound holds: let k be the fewest water cells that any way from the player to the
// exit crosses on the relaxed board. The player can enter none of them before a block has sunk
// there, so at least k blocks that are on the board now must still sink, each in a cell of its
// own. Without arrows a press moves at most one block, by one cell, so those blocks need at
// least the sum of their push counts in presses. Before the first of those presses the player
// has to walk to a cell from which it can push one of them, and after the last it has to walk
// from beside the water to the exit. The three spans do not overlap, so their sum is a bound.
#include "FillBound.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

#include "velmora/TileChanges.h"

namespace velmora::detail {

namespace {

constexpr std::uint8_t unreachable = std::numeric_limits<std::uint8_t>::max();

}  // namespace

FillBound::FillBound(const Board& level, Position start, const Reachability& reach)
    : reach_(reach) {
  const std::size_t startCell = Board::Index(start.x, start.y);
  bool anyWater = false;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const TileCode code = level.cells[cell];
    if (IsArrow(code)) return;  // a ride or a carried block covers many cells in one press
    water_[cell] = code == Water && reach.Open(cell);
    anyWater = anyWater || water_[cell];
    holds_[cell] =
        cell == startCell || code == Block || ReachableCodes(CodeSet().set(code)).test(Floor);
  }
  if (!anyWater) return;
  active_ = true;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (water_[cell]) waterCells_.push_back(static_cast<std::uint8_t>(cell));
    if (reach.Distance(cell) == 1) winning_.push_back(cell);
  }

  PushesInto(water_, pushes_);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const Direction d : directions) {
      const int target = Beyond(cell, d);
      if (target == offBoard || !Pushable(cell, d)) continue;
      const auto t = static_cast<std::size_t>(target);
      if (water_[t] || (holds_[t] && pushes_[t] != never)) {
        pushers_[cell][pusherCount_[cell]++] = static_cast<std::uint8_t>(Beyond(cell, Opposite(d)));
      }
      // The push that sinks a block leaves the player where the block stood.
      if (water_[t] && reach.Open(cell)) {
        afterLastFill_ = std::min(afterLastFill_, reach.Distance(cell));
      }
    }
  }

  // Walks between cells that may hold the player, one press a step.
  walk_.assign(cellCount * cellCount, never);
  std::vector<std::size_t> frontier;
  for (std::size_t from = 0; from < cellCount; ++from) {
    if (!reach.Open(from)) continue;
    std::uint16_t* row = walk_.data() + from * cellCount;
    row[from] = 0;
    frontier.assign(1, from);
    for (std::size_t head = 0; head < frontier.size(); ++head) {
      const std::size_t cell = frontier[head];
      for (const Direction d : directions) {
        const int next = Beyond(cell, d);
        if (next == offBoard) continue;
        const auto n = static_cast<std::size_t>(next);
        if (!reach.Open(n) || row[n] != never) continue;
        row[n] = static_cast<std::uint16_t>(row[cell] + 1);
        frontier.push_back(n);
      }
    }
  }
}

bool FillBound::Pushable(std::size_t block, Direction d) const {
  const int behind = Beyond(block, Opposite(d));
  return holds_[block] && behind != offBoard && reach_.Open(static_cast<std::size_t>(behind));
}

void FillBound::PushesInto(const std::array<bool, cellCount>& targets,
                           std::array<std::uint16_t, cellCount>& pushes) const {
  // Counted backwards from the targets; a block passes over other water as if it were filled.
  pushes.fill(never);
  std::array<std::uint8_t, cellCount> queue{};
  std::size_t tail = 0;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const Direction d : directions) {
      const int target = Beyond(cell, d);
      if (target != offBoard && targets[static_cast<std::size_t>(target)] && Pushable(cell, d) &&
          pushes[cell] == never) {
        pushes[cell] = 1;
        queue[tail++] = static_cast<std::uint8_t>(cell);
      }
    }
  }
  for (std::size_t head = 0; head < tail; ++head) {
    const std::size_t target = queue[head];
    for (const Direction d : directions) {
      const int from = Beyond(target, Opposite(d));
      if (from == offBoard) continue;
      const auto block = static_cast<std::size_t>(from);
      if (pushes[block] != never || !Pushable(block, d)) continue;
      pushes[block] = static_cast<std::uint16_t>(pushes[target] + 1);
      queue[tail++] = static_cast<std::uint8_t>(block);
    }
  }
}

const FillBound::Cache::Entry& FillBound::Crossings(const Board& board, Cache& cache,
                                                    const Blocks* keep) const {
  std::array<std::uint64_t, 4> water{};
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
  for (const std::uint8_t cell : waterCells_) {
    if (board.cells[cell] != Water) continue;
    water[cell / 64] |= std::uint64_t{1} << (cell % 64);
    hash = (hash ^ cell) * 0xFF51AFD7ED558CCDULL;
  }
  std::unique_ptr<Cache::Entry>* slot = &cache.entries_[(hash >> 32) % Cache::size];
  if (*slot && (*slot)->water == water) return **slot;
  if (*slot && keep != nullptr && keep->crossings == (*slot)->crossings.data()) {
    slot = &cache.spare_;
  }
  if (!*slot) *slot = std::make_unique<Cache::Entry>();
  Cache::Entry& entry = **slot;
  entry.water = water;

  // Fewest water cells entered on a way from each cell to a cell from which one press wins.
  std::array<std::uint8_t, cellCount>& crossings = entry.crossings;
  crossings.fill(unreachable);
  std::deque<std::size_t> queue;
  for (const std::size_t cell : winning_) {
    crossings[cell] = 0;
    queue.push_back(cell);
  }
  const auto isWater = [&](std::size_t cell) { return (water[cell / 64] >> (cell % 64)) & 1U; };
  while (!queue.empty()) {
    const std::size_t cell = queue.front();
    queue.pop_front();
    const auto entering = static_cast<std::uint8_t>(crossings[cell] + isWater(cell));
    for (const Direction d : directions) {
      const int next = Beyond(cell, d);
      if (next == offBoard) continue;
      const auto n = static_cast<std::size_t>(next);
      if (!reach_.Open(n) || crossings[n] <= entering) continue;
      crossings[n] = entering;
      if (entering == crossings[cell]) {
        queue.push_front(n);
      } else {
        queue.push_back(n);
      }
    }
  }

  // The way crosses a cell after which one more crossing is left at the least, one after which
  // two are, and so on: each of those needs a block of its own.
  std::array<bool, cellCount> targets{};
  std::array<std::uint16_t, cellCount> pushes{};
  for (std::size_t layer = 0; layer < layers; ++layer) {
    targets.fill(false);
    for (const std::uint8_t cell : waterCells_) {
      targets[cell] = board.cells[cell] == Water && crossings[cell] == layer;
    }
    PushesInto(targets, pushes);
    for (std::size_t cell = 0; cell < cellCount; ++cell)
      entry.layerPushes[cell][layer] = pushes[cell];
  }
  return entry;
}

void FillBound::Summarize(const Board& board, Cache& cache, Blocks& blocks,
                          const Blocks* keep) const {
  const Cache::Entry& entry = Crossings(board, cache, keep);
  blocks.crossings = entry.crossings.data();
  blocks.cells.clear();
  blocks.pushes.clear();
  blocks.layerPushes.clear();
  blocks.matchedFor = 0;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    // Eight cells at a time: most hold no block.
    if (cell % 8 == 0 && cell + 8 <= cellCount) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, board.cells.data() + cell, sizeof eight);
      const std::uint64_t diff = eight ^ (0x0101010101010101ULL * static_cast<std::uint8_t>(Block));
      if (((diff - 0x0101010101010101ULL) & ~diff & 0x8080808080808080ULL) == 0) {
        cell += 7;
        continue;
      }
    }
    if (board.cells[cell] != Block || pushes_[cell] == never) continue;
    // Insertion in order of pushes: boards hold few blocks.
    std::size_t at = blocks.pushes.size();
    while (at > 0 && blocks.pushes[at - 1] > pushes_[cell]) --at;
    blocks.pushes.insert(blocks.pushes.begin() + static_cast<std::ptrdiff_t>(at), pushes_[cell]);
    blocks.cells.insert(blocks.cells.begin() + static_cast<std::ptrdiff_t>(at),
                        static_cast<std::uint8_t>(cell));
    blocks.layerPushes.insert(blocks.layerPushes.begin() + static_cast<std::ptrdiff_t>(at),
                              entry.layerPushes[cell]);
  }
}

std::uint32_t FillBound::Approach(std::size_t block, const std::uint16_t* walks) const {
  std::uint32_t approach = never;
  for (std::size_t i = 0; i < pusherCount_[block]; ++i) {
    approach = std::min<std::uint32_t>(approach, walks[pushers_[block][i]]);
  }
  return approach;
}

// Blocks matched to crossings one to one, by their pushes into each: for each block, the best
// matching that uses it, from the best matchings of the blocks before it and of those after it.
void FillBound::Match(const Blocks& blocks, std::size_t needed) const {
  constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max() / 4;
  const std::size_t count = blocks.cells.size();
  const std::size_t full = (std::size_t{1} << needed) - 1;
  blocks.before.resize(count + 1);
  blocks.after.resize(count + 1);
  blocks.before[0].fill(none);
  blocks.before[0][0] = 0;
  blocks.after[count].fill(none);
  blocks.after[count][0] = 0;
  // One more block, matched to one of the crossings of `mask` or to none.
  const auto extend = [&](const std::array<std::uint32_t, 1U << layers>& from,
                          const LayerPushes& pushes, std::array<std::uint32_t, 1U << layers>& to) {
    to = from;
    for (std::size_t mask = 1; mask <= full; ++mask) {
      for (std::size_t layer = 0; layer < needed; ++layer) {
        if ((mask >> layer & 1U) == 0 || pushes[layer] == never) continue;
        to[mask] = std::min(to[mask], from[mask ^ std::size_t{1} << layer] + pushes[layer]);
      }
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    extend(blocks.before[i], blocks.layerPushes[i], blocks.before[i + 1]);
    extend(blocks.after[count - i], blocks.layerPushes[count - 1 - i], blocks.after[count - 1 - i]);
  }
  blocks.matched.assign(count, none);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t layer = 0; layer < needed; ++layer) {
      const std::uint16_t pushes = blocks.layerPushes[i][layer];
      if (pushes == never) continue;
      const std::size_t rest = full ^ std::size_t{1} << layer;
      // Every split of the other crossings between the blocks before and those after.
      for (std::size_t part = rest;; part = (part - 1) & rest) {
        blocks.matched[i] = std::min(
            blocks.matched[i], pushes + blocks.before[i][part] + blocks.after[i + 1][rest ^ part]);
        if (part == 0) break;
      }
    }
    blocks.matched[i] = blocks.matched[i] < none ? blocks.matched[i] + afterLastFill_ : never;
  }
  blocks.matchedFor = needed;
}

std::uint16_t FillBound::Bound(const Blocks& blocks, std::size_t cell) const {
  const std::uint8_t needed = blocks.crossings[cell];
  if (needed == 0) return 0;
  if (needed == unreachable || needed > blocks.pushes.size() || afterLastFill_ == never) {
    return never;
  }
  const std::uint16_t* walks = walk_.data() + cell * cellCount;
  if (needed <= layers) {
    if (blocks.matchedFor != needed) Match(blocks, needed);
    std::uint32_t best = never;
    for (std::size_t i = 0; i < blocks.cells.size(); ++i) {
      const std::uint32_t approach = Approach(blocks.cells[i], walks);
      if (approach != never && blocks.matched[i] != never) {
        best = std::min(best, approach + blocks.matched[i]);
      }
    }
    return best == never ? never
                         : static_cast<std::uint16_t>(std::min<std::uint32_t>(best, never - 1));
  }
  // Many crossings: the blocks with the fewest pushes into any water, or those but the last
  // and the one the player pushes first.
  std::uint32_t fewest = 0;
  for (std::size_t i = 0; i + 1 < needed; ++i) fewest += blocks.pushes[i];
  const std::uint32_t last = blocks.pushes[needed - 1U];
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < blocks.cells.size(); ++i) {
    const std::uint32_t approach = Approach(blocks.cells[i], walks);
    if (approach == never) continue;
    const std::uint32_t pushes = fewest + (i < needed ? last : blocks.pushes[i]);
    best = std::min(best, approach + pushes);
  }
  if (best == std::numeric_limits<std::uint32_t>::max()) return never;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(best + afterLastFill_, never - 1));
}

}  // namespace velmora::detail
