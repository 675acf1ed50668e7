// The keyboard commands: four arrow keys move the player, R restarts the level.
#include "Arithmetic.h"
#include "velmora/Rules.h"

namespace velmora {

void Rules::HandleKeyDown(const std::int16_t& keyCode, const std::int16_t& /*shift*/) {
  const std::int16_t key = keyCode;
  const std::int16_t leave = Floor;
  // The unchanged coordinate and the origin are the members themselves; MovePlayer reads the
  // origin before it moves the recorded position.
  if (key == KeyUp) {
    const Coord y = detail::CheckedCoord(playerY - 1);
    MovePlayer(playerX, y, playerX, playerY, leave);
  } else if (key == KeyRight) {
    const Coord x = detail::CheckedCoord(playerX + 1);
    MovePlayer(x, playerY, playerX, playerY, leave);
  } else if (key == KeyDown) {
    const Coord y = detail::CheckedCoord(playerY + 1);
    MovePlayer(playerX, y, playerX, playerY, leave);
  } else if (key == KeyLeft) {
    const Coord x = detail::CheckedCoord(playerX - 1);
    MovePlayer(x, playerY, playerX, playerY, leave);
  } else if (key == KeyR) {
    RestartLevel();
  }
}

}  // namespace velmora
