// The relaxed board: every cell that might ever hold the player counts as open, every other as
// closed for good; arrows carry as they do in play, because nothing ever changes them.
#include "Reachability.h"

#include <algorithm>

#include "velmora/ArrowRide.h"
#include "velmora/TileChanges.h"

namespace velmora::detail {

Reachability::Reachability(const Board& level, Position start) {
  const std::size_t startCell = Board::Index(start.x, start.y);
  const bool anyBlock =
      std::find(level.cells.begin(), level.cells.end(), Block) != level.cells.end();
  // Cells that can ever hold the player: floor, what can be pushed away (blocks), filled
  // (water, while any block exists to fill it), walked through (ghost blocks) or crossed once
  // (crumbling floor), and the start position. Everything else never lets the player in: walls,
  // invisible walls, sockets, exits, arrows (which only carry), a second player figure, codes
  // 17 to 255, and sealing blocks and hidden walls, which a bump turns into walls.
  staysMayChange_ = level.cells[startCell] == HiddenWall || level.cells[startCell] == SealingBlock;
  std::array<bool, cellCount>& open = open_;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const TileCode code = level.cells[cell];
    open[cell] = cell == startCell || code == Floor || code == Block || code == GhostBlock ||
                 code == CrumblingFloor || (code == Water && anyBlock);
    if (code == Exit) exits_.push_back(cell);
  }

  // For each open cell and key, where a press may end on the relaxed board: the cell entered,
  // or the end of the arrows it rides, or a win. Stored backwards, to count presses from wins.
  std::vector<std::vector<std::uint8_t>> from(cellCount);
  std::vector<std::size_t> winning;
  for (auto& lands : lands_) lands.fill(offBoard);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (!open[cell]) continue;
    bool wins = false;
    for (const Direction direction : directions) {
      const int entered = Beyond(cell, direction);
      if (entered == offBoard) continue;
      const ArrowRide ride = RideFrom(level, static_cast<std::size_t>(entered));
      if (!ride.closed) {
        lands_[cell][static_cast<std::size_t>(direction)] = static_cast<std::int16_t>(ride.end);
      }
      const auto lands = [&](std::size_t target) {
        if (!open[target]) return;
        from[target].push_back(static_cast<std::uint8_t>(cell));
        if (target != cell) next_[cell].push_back(static_cast<std::uint8_t>(target));
        leads_[static_cast<std::size_t>(direction)][target].set(cell);
      };
      // Of the arrows, only the start position can be open: it may still hold an arrow when a
      // ride comes back to it, and the player may stop there or be carried on.
      for (const std::size_t arrow : ride.arrows) lands(arrow);
      if (ride.end == offBoard) continue;
      const auto end = static_cast<std::size_t>(ride.end);
      lands(end);
      if (level.cells[end] == Exit) wins = true;
    }
    if (wins) winning.push_back(cell);
  }

  distance_.fill(never);
  std::vector<std::size_t> queue = winning;
  for (const std::size_t cell : winning) distance_[cell] = 1;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t cell = queue[head];
    for (const std::uint8_t before : from[cell]) {
      if (distance_[before] != never) continue;
      distance_[before] = static_cast<std::uint16_t>(distance_[cell] + 1);
      queue.push_back(before);
    }
  }
}

}  // namespace velmora::detail
