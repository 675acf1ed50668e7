// Why the bound holds: let k be the fewest water cells that any way from the player to the
// exit crosses on the relaxed board. The player can enter none of them before a block has sunk
// there, so at least k blocks that are on the board now must still sink, each in a cell of its
// own. Without arrows a press moves at most one block, by one cell, so those blocks need at
// least the sum of their push counts in presses. Before the first of those presses the player
// has to walk to a cell from which it can push one of them, and after the last it has to walk
// from beside the water to the exit. The three spans do not overlap, so their sum is a bound.
#include "FillBound.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "velmora/TileChanges.h"

namespace velmora::detail {

namespace {

constexpr int dx[4] = {0, 1, 0, -1};
constexpr int dy[4] = {-1, 0, 1, 0};
constexpr std::uint8_t unreachable = std::numeric_limits<std::uint8_t>::max();

// The cell one step from `cell` in direction `d`, or -1 off the board.
int Step(std::size_t cell, int d) {
  const int x = static_cast<int>(cell % boardSize) + dx[d];
  const int y = static_cast<int>(cell / boardSize) + dy[d];
  return OnBoard(x, y) ? static_cast<int>(Board::Index(x, y)) : -1;
}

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

  // Pushes into water, counted backwards from the water.
  const auto pushable = [&](std::size_t block, int d) {
    const int behind = Step(block, (d + 2) % 4);
    return holds_[block] && behind >= 0 && reach.Open(static_cast<std::size_t>(behind));
  };
  pushes_.fill(never);
  std::vector<std::size_t> queue;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (int d = 0; d < 4; ++d) {
      const int target = Step(cell, d);
      if (target >= 0 && water_[static_cast<std::size_t>(target)] && pushable(cell, d) &&
          pushes_[cell] == never) {
        pushes_[cell] = 1;
        queue.push_back(cell);
      }
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t target = queue[head];
    for (int d = 0; d < 4; ++d) {
      const int from = Step(target, (d + 2) % 4);
      if (from < 0) continue;
      const auto block = static_cast<std::size_t>(from);
      if (pushes_[block] != never || !pushable(block, d)) continue;
      pushes_[block] = static_cast<std::uint16_t>(pushes_[target] + 1);
      queue.push_back(block);
    }
  }
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (int d = 0; d < 4; ++d) {
      const int target = Step(cell, d);
      if (target < 0 || !pushable(cell, d)) continue;
      const auto t = static_cast<std::size_t>(target);
      if (water_[t] || (holds_[t] && pushes_[t] != never)) {
        pushFrom_[cell] = static_cast<std::uint8_t>(pushFrom_[cell] | 1U << d);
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
      for (int d = 0; d < 4; ++d) {
        const int next = Step(cell, d);
        if (next < 0) continue;
        const auto n = static_cast<std::size_t>(next);
        if (!reach.Open(n) || row[n] != never) continue;
        row[n] = static_cast<std::uint16_t>(row[cell] + 1);
        frontier.push_back(n);
      }
    }
  }
}

const std::uint8_t* FillBound::Crossings(const Board& board, Cache& cache) const {
  std::array<std::uint64_t, 4> water{};
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
  for (const std::uint8_t cell : waterCells_) {
    if (board.cells[cell] != Water) continue;
    water[cell / 64] |= std::uint64_t{1} << (cell % 64);
    hash = (hash ^ cell) * 0xFF51AFD7ED558CCDULL;
  }
  Cache::Entry& entry = cache.entries_[(hash >> 32) % Cache::size];
  if (entry.used && entry.water == water) return entry.crossings.data();
  entry.used = true;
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
    for (int d = 0; d < 4; ++d) {
      const int next = Step(cell, d);
      if (next < 0) continue;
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
  return crossings.data();
}

void FillBound::Summarize(const Board& board, Cache& cache, Blocks& blocks) const {
  const std::uint8_t* crossings = Crossings(board, cache);
  std::copy(crossings, crossings + cellCount, blocks.crossings.begin());
  blocks.cells.clear();
  blocks.pushes.clear();
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (board.cells[cell] != Block || pushes_[cell] == never) continue;
    // Insertion in order of pushes: boards hold few blocks.
    std::size_t at = blocks.pushes.size();
    while (at > 0 && blocks.pushes[at - 1] > pushes_[cell]) --at;
    blocks.pushes.insert(blocks.pushes.begin() + static_cast<std::ptrdiff_t>(at), pushes_[cell]);
    blocks.cells.insert(blocks.cells.begin() + static_cast<std::ptrdiff_t>(at),
                        static_cast<std::uint8_t>(cell));
  }
}

std::uint16_t FillBound::Bound(const Blocks& blocks, std::size_t cell) const {
  const std::uint8_t needed = blocks.crossings[cell];
  if (needed == 0) return 0;
  if (needed == unreachable || needed > blocks.pushes.size() || afterLastFill_ == never) {
    return never;
  }
  // The `needed` blocks with the fewest pushes, or those but the last and the one the player
  // pushes first.
  std::uint32_t fewest = 0;
  for (std::size_t i = 0; i + 1 < needed; ++i) fewest += blocks.pushes[i];
  const std::uint32_t last = blocks.pushes[needed - 1U];
  const std::uint16_t* walks = walk_.data() + cell * cellCount;
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < blocks.cells.size(); ++i) {
    const std::size_t block = blocks.cells[i];
    std::uint32_t approach = never;
    for (int d = 0; d < 4; ++d) {
      if (((pushFrom_[block] >> d) & 1U) == 0) continue;
      const auto behind = static_cast<std::size_t>(Step(block, (d + 2) % 4));
      approach = std::min<std::uint32_t>(approach, walks[behind]);
    }
    if (approach == never) continue;
    const std::uint32_t pushes = fewest + (i < needed ? last : blocks.pushes[i]);
    best = std::min(best, approach + pushes);
  }
  if (best == std::numeric_limits<std::uint32_t>::max()) return never;
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(best + afterLastFill_, never - 1));
}

}  // namespace velmora::detail
