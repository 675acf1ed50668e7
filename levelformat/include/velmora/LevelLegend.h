// The legend of the level text format: which character stands for which tile code.
#pragma once

#include <array>
#include <optional>

#include "velmora/TileCode.h"

namespace velmora {

// Number of codes without a fixed character (17 to 255), each of which needs a declaration.
inline constexpr int extraTileCodes = 256 - namedTileCodes;

// The fixed character of a named code (0 to 16), e.g. '#' for Wall.
char FixedLegendCharacter(TileCode code);

// The named code whose fixed character is `c`, if any.
std::optional<TileCode> FixedLegendCode(char32_t c);

// Characters that are never cell characters: the line markers of comments and declarations.
constexpr bool IsReservedLegendCharacter(char32_t c) { return c == U';' || c == U'='; }

// The characters that writing a level text binds to codes 17 to 255, in the order it hands them
// out: the distinct extra codes of a board, in ascending order, take them from the front. First
// the 75 printable ASCII characters that are neither fixed nor reserved, then Latin-1 letters,
// then Latin Extended-A letters; all distinct, all one character wide.
const std::array<char32_t, extraTileCodes>& ExtraLegendCharacters();

}  // namespace velmora
