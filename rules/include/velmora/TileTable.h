// The one table of the named tile codes: name, level-text character and short description.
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
  char character;                // the level text's cell character, also the ASCII maps' of tests
  std::string_view description;  // a few words for messages, help and documentation
};

// Codes 0 to 16 in order: tileTable[c].code == c.
inline constexpr std::array<TileInfo, namedTileCodes> tileTable{{
    {Floor, "Floor", '.', "floor"},
    {Wall, "Wall", '#', "wall"},
    {Block, "Block", '$', "block, pushed one cell"},
    {Player, "Player", '@', "the player's figure"},
    {Water, "Water", '~', "water, sinks a block and becomes floor"},
    {Exit, "Exit", 'E', "exit, walk into it to win"},
    {SealingBlock, "SealingBlock", 'S', "sealing block, turns into a wall when bumped"},
    {GhostBlock, "GhostBlock", 'G', "ghost block, looks like a sealing block, walked through"},
    {ArrowUp, "ArrowUp", '^', "arrow up, carries the player or a block"},
    {ArrowRight, "ArrowRight", '>', "arrow right, carries the player or a block"},
    {ArrowDown, "ArrowDown", 'v', "arrow down, carries the player or a block"},
    {ArrowLeft, "ArrowLeft", '<', "arrow left, carries the player or a block"},
    {InvisibleWall, "InvisibleWall", 'I', "invisible wall, looks like floor"},
    {HiddenWall, "HiddenWall", 'H', "hidden wall, looks like floor until bumped"},
    {CrumblingFloor, "CrumblingFloor", 'C', "crumbling floor, a wall once stepped off"},
    {Socket, "Socket", 'O', "socket, filled by a block it becomes a wall"},
    {PlayerOnCrumbling, "PlayerOnCrumbling", '&', "the player standing on crumbling floor"},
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

// The name of any code: the table's name, or "code N" for 17 to 255.
inline std::string TileName(TileCode code) {
  if (const TileInfo* tile = FindTile(code)) return std::string(tile->name);
  return "code " + std::to_string(static_cast<int>(code));
}

}  // namespace velmora
