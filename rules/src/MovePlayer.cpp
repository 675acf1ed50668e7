// One attempted step of the player: walking, bumping, pushing, riding arrows and winning.
#include "Arithmetic.h"
#include "velmora/Direction.h"
#include "velmora/Rules.h"

namespace velmora {

using detail::CheckedCoord;

void Rules::MovePlayer(const Coord& newX, const Coord& newY, const Coord& oldX, const Coord& oldY,
                       const std::int16_t& leaveCode) {
  if (newX < 0 || newX > 15 || newY < 0 || newY > 15) return;
  // A new ride starts with every key press; nested calls along arrows belong to it.
  if (rideDepth_ == 0) rideCrossed_.reset();

  const TileCode target = board(newX, newY);
  switch (target) {
    case Floor:
    case GhostBlock: Step(newX, newY, oldX, oldY, leaveCode, Player); return;
    case CrumblingFloor: Step(newX, newY, oldX, oldY, leaveCode, PlayerOnCrumbling); return;
    case Block: {
      const Coord beyondX = CheckedCoord(2 * newX - oldX);
      const Coord beyondY = CheckedCoord(2 * newY - oldY);
      const TileCode pushLeave = Floor;
      PushBlock(beyondX, beyondY, newX, newY, pushLeave);
      // The push went through exactly when the block's cell has been cleared to Floor.
      if (board(newX, newY) == Floor) {
        Step(newX, newY, oldX, oldY, leaveCode, Player);
      } else {
        DrawBoard();
      }
      return;
    }
    case Exit:
      ShowWinMessage();
      DrawBoard();
      return;
    case SealingBlock:
    case HiddenWall:
      board(newX, newY) = Wall;
      DrawBoard();
      return;
    case ArrowUp:
    case ArrowRight:
    case ArrowDown:
    case ArrowLeft: Ride(newX, newY, target); return;
    default:  // Wall, Player, Water, InvisibleWall, Socket, PlayerOnCrumbling, 17 to 255
      DrawBoard();
      return;
  }
}

void Rules::Step(const Coord& newX, const Coord& newY, const Coord& oldX, const Coord& oldY,
                 const std::int16_t& leaveCode, TileCode arrival) {
  // The origin is read and rewritten before the position changes: callers may pass playerX and
  // playerY themselves as the origin.
  TileCode& origin = board(oldX, oldY);
  origin = origin == PlayerOnCrumbling ? Wall : detail::CheckedTileCode(leaveCode);
  playerX = newX;
  playerY = newY;
  board(newX, newY) = arrival;
  DrawBoard();
}

void Rules::Ride(const Coord& newX, const Coord& newY, TileCode arrow) {
  const Coord entryX = playerX;
  const Coord entryY = playerY;
  const std::size_t cell = Board::Index(newX, newY);
  // An arrow that this ride has crossed already closes a cycle: refuse it like a wall.
  if (rideCrossed_.test(cell)) {
    DrawBoard();
    return;
  }
  rideCrossed_.set(cell);

  const DirectionInfo& carried = Info(ArrowDirection(arrow));
  const Coord onwardX = CheckedCoord(newX + carried.dx);
  const Coord onwardY = CheckedCoord(newY + carried.dy);
  const std::int16_t arrowLeave = arrow;
  {
    const detail::DepthGuard nested(rideDepth_);
    MovePlayer(onwardX, onwardY, newX, newY, arrowLeave);
  }

  // If the player was carried away, clear the cell it stood on before the key press.
  if (playerX != entryX || playerY != entryY) {
    TileCode& start = board(entryX, entryY);
    if (start == PlayerOnCrumbling) {
      start = Wall;
    } else if (start == Player) {
      start = Floor;
    }
  }
  DrawBoard();
}

}  // namespace velmora
