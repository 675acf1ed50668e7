// Cells that the game shows with the picture of another tile, and the mark that tells them apart.
#include "LookAlikes.h"

namespace velmora::editor {

std::string LookAlikeMark(TileCode code) {
  switch (code) {
    case InvisibleWall: return "I";
    case HiddenWall: return "H";
    case GhostBlock: return "G";
    case PlayerOnCrumbling: return "&";
    default: return code >= namedTileCodes ? std::to_string(static_cast<int>(code)) : std::string();
  }
}

}  // namespace velmora::editor
