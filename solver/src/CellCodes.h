// Which codes a cell can come to hold in play, from the code it starts with.
#pragma once

#include <bitset>

#include "velmora/TileCode.h"

namespace velmora::detail {

using CodeSet = std::bitset<256>;

// The codes that a cell holding `code` may come to hold in one rule step. Everything the rules
// write is listed: the player enters Floor, GhostBlock and CrumblingFloor and leaves Floor or
// Wall behind; a block enters Floor and sinks into Water or locks into a Socket; a bump turns a
// SealingBlock or HiddenWall into Wall. Walls, exits, arrows, invisible walls and codes 17 to 255
// are never written, except at the position the player starts from, handled by the caller.
inline CodeSet NextCodes(TileCode code) {
  CodeSet next;
  switch (code) {
    case Floor: next.set(Player).set(Block); break;
    case Player: next.set(Floor); break;
    case Block: next.set(Floor); break;
    case Water: next.set(Floor); break;
    case GhostBlock: next.set(Player); break;
    case CrumblingFloor: next.set(PlayerOnCrumbling); break;
    case PlayerOnCrumbling: next.set(Wall); break;
    case SealingBlock:
    case HiddenWall:
    case Socket: next.set(Wall); break;
    default: break;
  }
  return next;
}

// Every code reachable from `codes` by repeated rule steps.
inline CodeSet Closure(CodeSet codes) {
  for (bool grew = true; grew;) {
    grew = false;
    for (int code = 0; code < 256; ++code) {
      if (!codes.test(static_cast<std::size_t>(code))) continue;
      const CodeSet more = codes | NextCodes(static_cast<TileCode>(code));
      if (more != codes) {
        codes = more;
        grew = true;
      }
    }
  }
  return codes;
}

}  // namespace velmora::detail
