// The legend of the level text format: which character stands for which tile code.
#include "velmora/LevelLegend.h"

#include "velmora/TileTable.h"

#include <string_view>

namespace velmora {

namespace {

// Printable ASCII that is free for declarations: digits and letters first, as they read best.
constexpr std::string_view asciiExtras =
    "0123456789abcdefghijklmnopqrstuwxyzABDFJKLMNPQRTUVWXYZ!\"%'()*+,-/:?[\\]_`{|}";

std::array<char32_t, extraTileCodes> MakeExtras() {
  std::array<char32_t, extraTileCodes> extras{};
  std::size_t n = 0;
  for (const char c : asciiExtras) extras[n++] = static_cast<unsigned char>(c);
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
