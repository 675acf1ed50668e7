// The keyboard commands: four arrow keys move the player, R restarts the level.
#include "Arithmetic.h"
#include "velmora/Direction.h"
#include "velmora/Rules.h"

namespace velmora {

void Rules::HandleKeyDown(const std::int16_t& keyCode, const std::int16_t& /*shift*/) {
  const std::int16_t key = keyCode;
  const std::int16_t leave = Floor;
  for (const DirectionInfo& step : directionTable) {
    if (key != step.key) continue;
    // The unchanged coordinate and the origin are the members themselves; MovePlayer reads the
    // origin before it moves the recorded position.
    if (step.dx == 0) {
      const Coord y = detail::CheckedCoord(playerY + step.dy);
      MovePlayer(playerX, y, playerX, playerY, leave);
    } else {
      const Coord x = detail::CheckedCoord(playerX + step.dx);
      MovePlayer(x, playerY, playerX, playerY, leave);
    }
    return;
  }
  if (key == KeyR) RestartLevel();
}

}  // namespace velmora
