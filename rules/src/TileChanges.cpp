// What the rules can write into a cell holding each code.
#include "velmora/TileChanges.h"

namespace velmora {

// Lists single writes only: a pushed block's cell becomes Floor before the player enters it, so
// Block leads to Player only through Floor.
CodeSet NextCodes(TileCode code) {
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

// Repeats until a pass adds nothing, since a code may lead to a lower one already passed. From
// Water alone, Floor joins first, then Player and Block, which add nothing new.
CodeSet ReachableCodes(CodeSet codes) {
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t code = 0; code < codes.size(); ++code) {
      if (!codes.test(code)) continue;
      const CodeSet more = codes | NextCodes(static_cast<TileCode>(code));
      if (more != codes) {
        codes = more;
        grew = true;
      }
    }
  }
  return codes;
}

}  // namespace velmora
