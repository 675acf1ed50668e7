// The push of one block: onto floor, into water or a socket, along arrows, or refused.
#include <stdexcept>

#include "Arithmetic.h"
#include "velmora/Direction.h"
#include "velmora/Rules.h"

namespace velmora {

bool Rules::PushBlock(const Coord& targetX, const Coord& targetY, const Coord& blockX,
                      const Coord& blockY, const TileCode& leaveCode) {
  if (targetX < 0 || targetX > 15) return false;
  if (targetY < 0 || targetY > 15) return false;
  if (!OnBoard(blockX, blockY)) throw std::invalid_argument("PushBlock: block cell off the board");
  // A new push record starts with every push that the player makes; onward pushes share it.
  if (pushDepth_ == 0) pushCrossed_.reset();

  bool moved = false;
  TileCode& target = board(targetX, targetY);
  switch (target) {
    case Floor:
      target = Block;
      board(blockX, blockY) = leaveCode;
      moved = true;
      break;
    case Water:  // the block sinks and becomes floor
      target = Floor;
      board(blockX, blockY) = leaveCode;
      moved = true;
      break;
    case Socket:  // the block locks in and becomes wall
      target = Wall;
      board(blockX, blockY) = leaveCode;
      moved = true;
      break;
    case ArrowUp:
    case ArrowRight:
    case ArrowDown:
    case ArrowLeft: moved = ArrowPush(targetX, targetY, blockX, blockY, leaveCode, target); break;
    default:  // everything else stops a block
      break;
  }
  DrawBoard();
  return moved;
}

bool Rules::ArrowPush(const Coord& targetX, const Coord& targetY, const Coord& blockX,
                      const Coord& blockY, const TileCode& leaveCode, TileCode arrow) {
  const std::size_t cell = Board::Index(targetX, targetY);
  // An arrow that this push has crossed already closes a cycle: the block stops.
  if (pushCrossed_.test(cell)) return false;
  pushCrossed_.set(cell);

  const DirectionInfo& carried = Info(ArrowDirection(arrow));
  const Coord onwardX = detail::CheckedCoord(targetX + carried.dx);
  const Coord onwardY = detail::CheckedCoord(targetY + carried.dy);
  bool moved = false;
  {
    const detail::DepthGuard nested(pushDepth_);
    moved = PushBlock(onwardX, onwardY, targetX, targetY, arrow);
  }
  // Only the first call of a push finds Block in its block cell; onward calls find their arrow.
  if (moved && board(blockX, blockY) == Block) board(blockX, blockY) = leaveCode;
  return moved;
}

}  // namespace velmora
