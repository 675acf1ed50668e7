// The legend of the level text format: which character stands for which tile code.
#include "velmora/LevelLegend.h"

#include <string_view>

#include "velmora/TileTable.h"

namespace velmora {

namespace {

// Printable ASCII in the order declarations take it, digits and letters first as they read best;
// the tile table's characters and the line markers are left out of it.
constexpr std::string_view asciiOrder =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
static_assert(asciiOrder.size() == 94);

std::array<char32_t, extraTileCodes> MakeExtras() {
  std::array<char32_t, extraTileCodes> extras{};
  std::size_t n = 0;
  for (const char byte : asciiOrder) {
    const char32_t c = static_cast<unsigned char>(byte);
    if (!TileForCharacter(c) && !IsReservedLegendCharacter(c)) extras[n++] = c;
  }
  // Latin-1 letters U+00C0 to U+00FF without the multiplication and division signs, then
  // Latin Extended-A from U+0100 on: letters that every UTF-8 editor shows one column wide.
  for (char32_t c = 0xC0; n < extras.size(); ++c) {
    if (c != 0xD7 && c != 0xF7) extras[n++] = c;
  }
  return extras;
}

}  // namespace

char FixedLegendCharacter(TileCode code) { return tileTable.at(code).character; }

std::optional<TileCode> FixedLegendCode(char32_t c) { return TileForCharacter(c); }

const std::array<char32_t, extraTileCodes>& ExtraLegendCharacters() {
  static const std::array<char32_t, extraTileCodes> extras = MakeExtras();
  return extras;
}

}  // namespace velmora
