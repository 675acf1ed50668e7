// Where the player can ever get on a board relaxed to what might one day be passable, and how
// many key presses from each cell a win needs there at least.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "Position.h"
#include "velmora/Board.h"
#include "velmora/Direction.h"

namespace velmora::detail {

class Reachability {
 public:
  static constexpr std::uint16_t never = 0xFFFF;

  // `start` is the position the player starts from, as start-up locates it.
  Reachability(const Board& level, Position start);

  // Fewest key presses that can show the win message with the player at `cell`, on the
  // relaxed board: at most as many as the real game needs from any state with the player
  // there. `never` where no presses can win. One press changes it by at most one downwards,
  // so it is a consistent lower bound.
  std::uint16_t Distance(std::size_t cell) const { return distance_[cell]; }

  // Whether the press of the key of `direction` can take the player from `from` to `to` on the
  // relaxed board, or change the state and leave the player where it
  // is (from == to): what any press in play can do, and more. A press that changes the state
  // moves the player, but for a bump of a hidden wall or sealing block, which only the start
  // position can still hold once those are searched as walls.
  bool Leads(std::size_t from, std::size_t to, Direction direction) const {
    return from == to ? staysMayChange_
                      : leads_[static_cast<std::size_t>(direction)][to].test(from);
  }

  // Whether a press may change the state and leave the player where it is.
  bool staysMayChange() const { return staysMayChange_; }

  // Cells that hold Exit (the start position too if it does).
  const std::vector<std::size_t>& exits() const { return exits_; }

  // Where the press of the key of `direction` from `cell` leaves the player if it moves it: the
  // cell it enters, or the end of the arrows it enters (from there the player steps, pushes or
  // wins); offBoard where the press leads off the board or round a ring of arrows and so never
  // moves it; offBoard too where the player may never stand on `cell`. Arrows never change, so
  // this holds on every board of the level.
  int Lands(std::size_t cell, Direction direction) const {
    return lands_[cell][static_cast<std::size_t>(direction)];
  }

  // Whether the player may ever stand on `cell`.
  bool Open(std::size_t cell) const { return open_[cell]; }

  // The cells where a press from `cell` may leave the player on the relaxed board (another
  // cell; a win is not among them).
  const std::vector<std::uint8_t>& Next(std::size_t cell) const { return next_[cell]; }

 private:
  std::array<std::uint16_t, cellCount> distance_{};
  std::array<bool, cellCount> open_{};
  std::array<std::array<std::int16_t, 4>, cellCount> lands_{};
  // [direction][to]: the cells from which that direction's key leads there
  std::array<std::array<std::bitset<cellCount>, cellCount>, 4> leads_{};
  bool staysMayChange_ = false;
  std::vector<std::size_t> exits_;
  std::vector<std::vector<std::uint8_t>> next_ = std::vector<std::vector<std::uint8_t>>(cellCount);
};

}  // namespace velmora::detail
