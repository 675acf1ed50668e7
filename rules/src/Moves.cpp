// Parsing move strings and pressing their keys.
#include "velmora/Moves.h"

#include <cstdio>
#include <optional>
#include <string>

#include "velmora/Direction.h"

namespace velmora {

namespace {

// Printable ASCII is quoted as it is; a space, control byte or byte from 0x7F up is shown in hex,
// so 0x07 reads "byte 0x07".
std::string Describe(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", c);
  return std::string("byte ") + buffer;
}

}  // namespace

std::vector<KeyCode> ParseMoves(std::string_view moves) {
  std::vector<KeyCode> keys;
  keys.reserve(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // Taken as unsigned, so that a byte such as 0xE9 is described as 0xE9 and not as a
    // sign-extended negative number.
    const auto c = static_cast<unsigned char>(moves[i]);
    if (const std::optional<Direction> direction = LetterDirection(static_cast<char>(c))) {
      keys.push_back(KeyOf(*direction));
      continue;
    }
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '\v':
      case '\f': break;
      default:
        // One bad character rejects the whole string before any key is pressed; the position
        // counts from 1 and includes white space.
        throw MovesError("moves: unexpected character " + Describe(c) + " at position " +
                         std::to_string(i + 1) + "; expected U, R, D, L or white space");
    }
  }
  return keys;
}

char MoveLetter(KeyCode key) {
  const std::optional<Direction> direction = KeyDirection(key);
  return direction ? Info(*direction).letter : '?';
}

// Plays on from the rules' current state without restarting first, and presses every key even
// after a refused step or a win.
void PlayMoves(Rules& rules, const std::vector<KeyCode>& keys) {
  const std::int16_t noModifiers = 0;
  for (const KeyCode key : keys) {
    const std::int16_t code = key;
    rules.HandleKeyDown(code, noModifiers);
  }
}

}  // namespace velmora
