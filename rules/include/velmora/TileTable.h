// The one table of the named tile codes: the name in the code, the name people read, the
// level-text character and what the tile does.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/TileCode.h"

namespace velmora {

struct TileInfo {
  TileCode code;
  std::string_view name;         // as in the code: "SealingBlock"
  std::string_view displayName;  // as people read it, in every message and window: "Sealing block"
  char character;                // the level text's cell character, also the ASCII maps' of tests
  std::string_view description;  // what it does, in a few words: "turns into a wall when bumped"
};

// Codes 0 to 16 in order: tileTable[c].code == c.
inline constexpr std::array<TileInfo, namedTileCodes> tileTable{{
    {Floor, "Floor", "Floor", '.', "walked on; a pushed block slides onto it"},
    {Wall, "Wall", "Wall", '#', "stops the player and blocks"},
    {Block, "Block", "Block", '$', "pushed one cell by the player"},
    {Player, "Player", "Player", '@', "the figure the player steers"},
    {Water, "Water", "Water", '~', "sinks a pushed block and becomes floor"},
    {Exit, "Exit", "Exit", 'E', "walk into it to win"},
    {SealingBlock, "SealingBlock", "Sealing block", 'S', "turns into a wall when bumped"},
    {GhostBlock, "GhostBlock", "Ghost block", 'G',
     "looks like a sealing block, the player walks through it"},
    {ArrowUp, "ArrowUp", "Arrow up", '^', "carries the player or a block up"},
    {ArrowRight, "ArrowRight", "Arrow right", '>', "carries the player or a block right"},
    {ArrowDown, "ArrowDown", "Arrow down", 'v', "carries the player or a block down"},
    {ArrowLeft, "ArrowLeft", "Arrow left", '<', "carries the player or a block left"},
    {InvisibleWall, "InvisibleWall", "Invisible wall", 'I',
     "looks like floor, stops the player for ever"},
    {HiddenWall, "HiddenWall", "Hidden wall", 'H',
     "looks like floor until bumped, then turns into a wall"},
    {CrumblingFloor, "CrumblingFloor", "Crumbling floor", 'C',
     "turns into a wall when the player steps off it"},
    {Socket, "Socket", "Socket", 'O', "a pushed block fills it, and it becomes a wall"},
    {PlayerOnCrumbling, "PlayerOnCrumbling", "Player on crumbling floor", '&',
     "the figure standing on crumbling floor"},
}};

static_assert([] {
  for (int c = 0; c < namedTileCodes; ++c) {
    if (tileTable[static_cast<std::size_t>(c)].code != c) return false;
  }
  return true;
}());

// The table row of a named code, or nothing for codes 17 to 255.
constexpr const TileInfo* FindTile(TileCode code) {
  return code < namedTileCodes ? &tileTable[code] : nullptr;
}

// The named code whose level-text character is `c`, if any.
constexpr std::optional<TileCode> TileForCharacter(char32_t c) {
  for (const TileInfo& tile : tileTable) {
    if (static_cast<char32_t>(static_cast<unsigned char>(tile.character)) == c) return tile.code;
  }
  return std::nullopt;
}

// The named code whose tile the game shows for a cell holding `code`: PlayerOnCrumbling shows
// the Player tile, every other code the tile of its low four bits.
constexpr TileCode ShownCode(TileCode code) {
  return code == PlayerOnCrumbling ? Player : static_cast<TileCode>(code & 0x0F);
}

// The code name of any code: the table's name, or "code N" for 17 to 255.
inline std::string TileName(TileCode code) {
  if (const TileInfo* tile = FindTile(code)) return std::string(tile->name);
  return "code " + std::to_string(static_cast<int>(code));
}

// The name of any code as people read it: the table's display name, or "Code N" for 17 to 255.
inline std::string TileDisplayName(TileCode code) {
  if (const TileInfo* tile = FindTile(code)) return std::string(tile->displayName);
  return "Code " + std::to_string(static_cast<int>(code));
}

}  // namespace velmora
