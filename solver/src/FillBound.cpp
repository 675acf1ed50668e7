// Why the bound holds: let k be the fewest water cells that any way from the player to the
// exit crosses on the relaxed board, where a way is the cells that presses leave the player on
// (a ride on arrows is one press, and it crosses arrows only, never water). The player can
// enter none of them before a block has sunk there, so at least k blocks that are on the board
// now must still sink, each in a cell of its own. A press moves at most one block: the one it
// pushes, by one cell or, where the block enters arrows, to their end, and that push may sink
// it. So those blocks need at least the sum of their push counts in presses, counted on the
// same pushes. Before the first of those presses the player has to get to a cell from which
// one press pushes one of them (beside it, or where a ride ends against it), and after the
// last it has to get from where the sunk block stood to the exit. The three spans do not
// overlap, so their sum is a bound. Arrows never change, so the level's rides are every
// board's, but for a start position on an arrow, which the first press leaves as floor.
#include "FillBound.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

#include "velmora/ArrowRide.h"
#include "velmora/TileChanges.h"

namespace velmora::detail {

namespace {

constexpr std::uint8_t unreachable = std::numeric_limits<std::uint8_t>::max();
// No matching: far above any sum of pushes, and never overflowing in a sum of two.
constexpr std::uint32_t noMatching = std::numeric_limits<std::uint32_t>::max() / 4;

}  // namespace

void FillBound::CellLists::Assign(std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs) {
  std::sort(pairs.begin(), pairs.end());
  cells.clear();
  std::size_t at = 0;
  for (std::size_t owner = 0; owner < cellCount; ++owner) {
    starts[owner] = static_cast<std::uint16_t>(cells.size());
    for (; at < pairs.size() && pairs[at].first == owner; ++at) {
      if (cells.size() == starts[owner] || cells.back() != pairs[at].second) {
        cells.push_back(pairs[at].second);
      }
    }
  }
  starts[cellCount] = static_cast<std::uint16_t>(cells.size());
}

FillBound::FillBound(const Board& level, Position start, const Reachability& reach)
    : reach_(reach) {
  const std::size_t startCell = Board::Index(start.x, start.y);
  if (IsArrow(level.cells[startCell])) return;
  bool anyWater = false;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const TileCode code = level.cells[cell];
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

  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const Direction d : directions) {
      const int to = PushedTo(level, holds_, water_, reach, cell, d);
      pushedTo_[cell][static_cast<std::size_t>(d)] = static_cast<std::int16_t>(to);
      if (to != offBoard)
        pairs.emplace_back(static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(cell));
    }
  }
  pushedFrom_.Assign(pairs);
  PushesInto(water_, pushes_);
  const auto towardsWater = [&](std::size_t block, Direction d) {
    const int to = pushedTo_[block][static_cast<std::size_t>(d)];
    if (to == offBoard) return false;
    const auto t = static_cast<std::size_t>(to);
    return water_[t] || pushes_[t] != never;
  };
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const Direction d : directions) {
      const int to = pushedTo_[cell][static_cast<std::size_t>(d)];
      // The push that sinks a block leaves the player where the block stood.
      if (to != offBoard && water_[static_cast<std::size_t>(to)] && reach.Open(cell)) {
        afterLastFill_ = std::min(afterLastFill_, reach.Distance(cell));
      }
    }
  }

  // The cells from which one press pushes a block: the player steps against it, or a ride
  // ends against it and pushes it the way of the last arrow.
  pairs.clear();
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (!reach.Open(cell)) continue;
    for (const Direction d : directions) {
      const int entered = Beyond(cell, d);
      if (entered == offBoard) continue;
      const ArrowRide ride = RideFrom(level, static_cast<std::size_t>(entered));
      if (ride.closed || ride.end == offBoard) continue;
      const auto block = static_cast<std::size_t>(ride.end);
      const Direction push =
          ride.arrows.empty() ? d : ArrowDirection(level.cells[ride.arrows.back()]);
      if (block != cell && towardsWater(block, push)) {
        pairs.emplace_back(static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(cell));
      }
    }
  }
  CellLists pushers;
  pushers.Assign(pairs);
  pairs.clear();
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const std::uint8_t next : reach.Next(cell))
      pairs.emplace_back(next, static_cast<std::uint8_t>(cell));
  }
  playerFrom_.Assign(pairs);

  // Presses between cells that may hold the player, a ride one press, and from each cell to
  // the nearest cell that pushes each block.
  approach_.assign(cellCount * cellCount, never);
  std::array<std::uint16_t, cellCount> walk{};
  std::vector<std::size_t> frontier;
  for (std::size_t from = 0; from < cellCount; ++from) {
    if (!reach.Open(from)) continue;
    walk.fill(never);
    walk[from] = 0;
    frontier.assign(1, from);
    for (std::size_t head = 0; head < frontier.size(); ++head) {
      const std::size_t cell = frontier[head];
      for (const std::uint8_t next : reach.Next(cell)) {
        if (walk[next] != never) continue;
        walk[next] = static_cast<std::uint16_t>(walk[cell] + 1);
        frontier.push_back(next);
      }
    }
    std::uint16_t* row = approach_.data() + from * cellCount;
    for (std::size_t block = 0; block < cellCount; ++block) {
      for (const std::uint8_t* pusher = pushers.begin(block); pusher != pushers.end(block);
           ++pusher) {
        row[block] = std::min(row[block], walk[*pusher]);
      }
    }
  }
}

int FillBound::PushedTo(const Board& level, const std::array<bool, cellCount>& holds,
                        const std::array<bool, cellCount>& water, const Reachability& reach,
                        std::size_t block, Direction d) {
  // The player pushes from the cell behind, or from the last arrow of a ride that points on.
  const int behind = Beyond(block, Opposite(d));
  if (!holds[block] || behind == offBoard) return offBoard;
  const TileCode behindCode = level.cells[static_cast<std::size_t>(behind)];
  const bool rideEndsHere = IsArrow(behindCode) && ArrowDirection(behindCode) == d;
  if (!reach.Open(static_cast<std::size_t>(behind)) && !rideEndsHere) return offBoard;
  const int entered = Beyond(block, d);
  if (entered == offBoard) return offBoard;
  const ArrowRide ride = RideFrom(level, static_cast<std::size_t>(entered));
  // A closed ride stops the block; one back to its own cell meets the block itself.
  if (ride.closed || ride.end == offBoard || ride.end == static_cast<int>(block)) return offBoard;
  const auto to = static_cast<std::size_t>(ride.end);
  return holds[to] || water[to] ? ride.end : offBoard;
}

void FillBound::PushesInto(const std::array<bool, cellCount>& targets,
                           std::array<std::uint16_t, cellCount>& pushes) const {
  // Counted backwards from the targets; a block passes over other water as if it were filled.
  pushes.fill(never);
  std::array<std::uint8_t, cellCount> queue{};
  std::size_t tail = 0;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (const std::int16_t to : pushedTo_[cell]) {
      if (to != offBoard && targets[static_cast<std::size_t>(to)] && pushes[cell] == never) {
        pushes[cell] = 1;
        queue[tail++] = static_cast<std::uint8_t>(cell);
      }
    }
  }
  for (std::size_t head = 0; head < tail; ++head) {
    const std::size_t target = queue[head];
    for (const std::uint8_t* from = pushedFrom_.begin(target); from != pushedFrom_.end(target);
         ++from) {
      if (pushes[*from] != never) continue;
      pushes[*from] = static_cast<std::uint16_t>(pushes[target] + 1);
      queue[tail++] = *from;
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
    for (const std::uint8_t* from = playerFrom_.begin(cell); from != playerFrom_.end(cell);
         ++from) {
      const std::size_t n = *from;
      if (crossings[n] <= entering) continue;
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
  blocks.cellLayerPushes = &entry.layerPushes;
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

void FillBound::SummarizeMove(const Blocks& parent, std::size_t from, std::size_t to,
                              Blocks& blocks) const {
  blocks.crossings = parent.crossings;
  blocks.cellLayerPushes = parent.cellLayerPushes;
  blocks.cells.clear();
  blocks.pushes.clear();
  blocks.layerPushes.clear();
  blocks.matchedFor = 0;
  // The parent's blocks in their order but the one that left, the one that came in its place
  // by its pushes: the order Summarize gives, but among blocks of equal pushes, which the bound
  // does not tell apart.
  const auto add = [&](std::size_t cell, std::uint16_t pushes, const LayerPushes& byLayer) {
    blocks.cells.push_back(static_cast<std::uint8_t>(cell));
    blocks.pushes.push_back(pushes);
    blocks.layerPushes.push_back(byLayer);
  };
  bool placed = pushes_[to] == never;  // a block that can never reach water is not listed
  for (std::size_t i = 0; i < parent.cells.size(); ++i) {
    if (!placed && parent.pushes[i] > pushes_[to]) {
      add(to, pushes_[to], (*parent.cellLayerPushes)[to]);
      placed = true;
    }
    if (parent.cells[i] != from) add(parent.cells[i], parent.pushes[i], parent.layerPushes[i]);
  }
  if (!placed) add(to, pushes_[to], (*parent.cellLayerPushes)[to]);
}

// Blocks matched to crossings one to one, by their pushes into each: for each block, the best
// matching that uses it, from the best matchings of the blocks before it and of those after it.
void FillBound::Match(const Blocks& blocks, std::size_t needed) const {
  constexpr std::uint32_t none = noMatching;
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
      blocks.matched[i] = std::min(
          blocks.matched[i], pushes + MatchedWithout(blocks, i, full ^ std::size_t{1} << layer));
    }
    blocks.matched[i] = blocks.matched[i] < none ? blocks.matched[i] + afterLastFill_ : never;
  }
  blocks.matchedFor = needed;
}

std::uint32_t FillBound::MatchedWithout(const Blocks& blocks, std::size_t i, std::size_t mask) {
  std::uint32_t best = noMatching;
  for (std::size_t part = mask;; part = (part - 1) & mask) {
    best = std::min(best, blocks.before[i][part] + blocks.after[i + 1][mask ^ part]);
    if (part == 0) break;
  }
  return best;
}

std::uint16_t FillBound::Bound(const Blocks& blocks, std::size_t cell) const {
  const std::uint8_t needed = blocks.crossings[cell];
  if (needed == 0) return 0;
  if (needed == unreachable || needed > blocks.pushes.size() || afterLastFill_ == never) {
    return never;
  }
  const std::uint16_t* approaches = approach_.data() + cell * cellCount;
  if (needed <= layers) {
    if (blocks.matchedFor != needed) Match(blocks, needed);
    std::uint32_t best = never;
    for (std::size_t i = 0; i < blocks.cells.size(); ++i) {
      const std::uint32_t approach = approaches[blocks.cells[i]];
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
    const std::uint32_t approach = approaches[blocks.cells[i]];
    if (approach == never) continue;
    const std::uint32_t pushes = fewest + (i < needed ? last : blocks.pushes[i]);
    best = std::min(best, approach + pushes);
  }
  if (best == std::numeric_limits<std::uint32_t>::max()) return never;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(best + afterLastFill_, never - 1));
}

// The pushed block's matchings are those of the other blocks (the parent's best matchings of the
// blocks before it and after it, split every way) with the block on `to` added. The other
// blocks' best matchings that use them are at least the best of all, which the exact bound would
// find for each: so this is at most the exact bound, and equal to it where the pushed block is
// the one to approach first, as it mostly is, the player standing beside it.
std::uint16_t FillBound::PushedBound(const Blocks& parent, std::size_t from, std::size_t to) const {
  const std::uint8_t needed = parent.crossings[from];
  if (needed == 0) return 0;
  if (needed == unreachable || afterLastFill_ == never) return never;
  if (needed > layers) return 0;  // the exact bound decides
  if (parent.matchedFor != needed) Match(parent, needed);
  const std::size_t count = parent.cells.size();
  const std::size_t moved = static_cast<std::size_t>(
      std::find(parent.cells.begin(), parent.cells.end(), static_cast<std::uint8_t>(from)) -
      parent.cells.begin());
  const std::size_t full = (std::size_t{1} << needed) - 1;
  // The best matching of the crossings of `mask` among the parent's blocks but the moved one.
  const auto others = [&](std::size_t mask) {
    return moved == count ? parent.before[count][mask] : MatchedWithout(parent, moved, mask);
  };
  std::uint32_t withMoved = noMatching;  // the best matching that uses the block on `to`
  if (pushes_[to] != never) {
    const LayerPushes& pushes = (*parent.cellLayerPushes)[to];
    for (std::size_t layer = 0; layer < needed; ++layer) {
      if (pushes[layer] == never) continue;
      withMoved = std::min(withMoved, pushes[layer] + others(full ^ std::size_t{1} << layer));
    }
  }
  const std::uint32_t any = std::min(others(full), withMoved);
  if (any >= noMatching) return never;
  const std::uint16_t* approaches = approach_.data() + from * cellCount;
  std::uint32_t best = noMatching;
  if (withMoved < noMatching && approaches[to] != never) best = approaches[to] + withMoved;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t approach = approaches[parent.cells[i]];
    if (i != moved && approach != never) best = std::min(best, approach + any);
  }
  if (best >= noMatching) return never;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(best + afterLastFill_, never - 1));
}

}  // namespace velmora::detail
