// Following a chain of arrows the way Rules::Ride and Rules::ArrowPush do, without moving.
#include "velmora/ArrowRide.h"

#include <bitset>

namespace velmora {

ArrowRide RideFrom(const Board& board, std::size_t cell) {
  ArrowRide ride;
  std::bitset<cellCount> crossed;
  int at = static_cast<int>(cell);
  while (at != offBoard && IsArrow(board.cells[static_cast<std::size_t>(at)])) {
    const auto arrow = static_cast<std::size_t>(at);
    if (crossed.test(arrow)) {
      ride.closed = true;
      break;
    }
    crossed.set(arrow);
    ride.arrows.push_back(arrow);
    at = Beyond(arrow, ArrowDirection(board.cells[arrow]));
  }
  ride.end = at;
  return ride;
}

}  // namespace velmora
