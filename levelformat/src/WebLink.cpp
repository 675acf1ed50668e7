// Writing and reading the level that a web link carries in its fragment.
#include "velmora/WebLink.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace velmora {

namespace {

// Writes a board's cells as base64url text behind "#level=" and reads such a link back into a
// board. Writing packs up to three cells into a 24-bit group and cuts it into six-bit values;
// reading gathers six bits per character and takes out a byte once eight are there. Both
// directions share one alphabet, in which a character's index is its value. Reading throws a
// WebLinkError unless the text yields exactly one byte per cell.
constexpr std::string_view levelKey = "level=";
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::optional<std::uint32_t> SextetOf(char c) {
  const std::size_t at = alphabet.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint32_t>(at);
}

// Without a '#' the whole input counts as the fragment, so "level=..." can also be given alone.
std::string_view Fragment(std::string_view link) {
  const std::size_t hash = link.find('#');
  return hash == std::string_view::npos ? link : link.substr(hash + 1);
}

std::string Describe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // A byte from 0x80 up may be part of a longer character, so it is shown by number, as are the
  // space and control bytes.
  if (byte > 0x20 && byte < 0x7f) return std::string("the character '") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string("the byte ") + hex;
}

std::string ByteCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

std::string WebLink(const Board& level, std::string_view base) {
  if (base.find('#') != std::string_view::npos) {
    throw WebLinkError("the address '" + std::string(base) +
                       "' has a fragment ('#...') already; the level goes into the fragment");
  }
  std::string link(base);
  link += '#';
  link += levelKey;
  // Three bytes make four characters; the last byte alone makes two, without padding.
  const auto& cells = level.cells;
  for (std::size_t i = 0; i < cells.size(); i += 3) {
    const std::size_t left = cells.size() - i;
    std::uint32_t group = std::uint32_t{cells[i]} << 16;
    if (left > 1) group |= std::uint32_t{cells[i + 1]} << 8;
    if (left > 2) group |= cells[i + 2];
    // 256 cells make 85 full groups and one byte left over: 85 * 4 + 2 = 342 characters.
    const std::size_t characters = left > 2 ? 4 : left + 1;
    for (std::size_t k = 0; k < characters; ++k) {
      // The shifts are 18, 12, 6 and 0. A last byte 0x41 gives 16 and 16, so "QQ".
      link += alphabet[(group >> (18 - 6 * k)) & 63];
    }
  }
  return link;
}

// Looks at the key alone, so LevelFromWebLink may still throw for the same link.
bool HasWebLinkLevel(std::string_view link) { return Fragment(link).starts_with(levelKey); }

Board LevelFromWebLink(std::string_view link) {
  const std::string_view fragment = Fragment(link);
  if (!fragment.starts_with(levelKey)) {
    throw WebLinkError("the link holds no level: its fragment does not start with 'level='");
  }
  const std::string_view text = fragment.substr(levelKey.size());
  std::string bytes;
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::optional<std::uint32_t> sextet = SextetOf(text[i]);
    if (!sextet) {
      throw WebLinkError("the level in the link has " + Describe(text[i]) + " at position " +
                         std::to_string(i + 1) + ", which base64url does not use");
    }
    // Old bits fall off the top, which does no harm: at most the low 12 are still wanted.
    bits = (bits << 6) | *sextet;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes += static_cast<char>((bits >> bitCount) & 0xFF);
    }
  }
  // One character past a whole group carries six bits, which make no byte.
  if (text.size() % 4 == 1) {
    throw WebLinkError("the level in the link is cut off: " + std::to_string(text.size()) +
                       " characters of base64url make no whole number of bytes; a level is " +
                       std::to_string(webLinkLevelLength));
  }
  Board level;
  // Has to come before the copy, which would otherwise write past the cells or leave some unset by
  // the link.
  if (bytes.size() != level.cells.size()) {
    throw WebLinkError("the level in the link holds " + ByteCount(bytes.size()) +
                       "; a level needs " + std::to_string(level.cells.size()));
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    level.cells[i] = static_cast<TileCode>(static_cast<unsigned char>(bytes[i]));
  }
  return level;
}

}  // namespace velmora
