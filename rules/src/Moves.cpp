// Parsing move strings and pressing their keys.
#include "velmora/Moves.h"

#include <cstdio>
#include <string>

namespace velmora {

namespace {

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
    const auto c = static_cast<unsigned char>(moves[i]);
    switch (c) {
      case 'U':
      case 'u': keys.push_back(KeyUp); break;
      case 'R':
      case 'r': keys.push_back(KeyRight); break;
      case 'D':
      case 'd': keys.push_back(KeyDown); break;
      case 'L':
      case 'l': keys.push_back(KeyLeft); break;
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '\v':
      case '\f': break;
      default:
        throw MovesError("moves: unexpected character " + Describe(c) + " at position " +
                         std::to_string(i + 1) + "; expected U, R, D, L or white space");
    }
  }
  return keys;
}

char MoveLetter(KeyCode key) {
  switch (key) {
    case KeyUp: return 'U';
    case KeyRight: return 'R';
    case KeyDown: return 'D';
    case KeyLeft: return 'L';
    default: return '?';
  }
}

bool PushedABlock(const Board& before, const Board& after) {
  for (std::size_t cell = 0; cell < before.cells.size(); ++cell) {
    if (before.cells[cell] == Block && after.cells[cell] != Block) return true;
  }
  return false;
}

void PlayMoves(Rules& rules, const std::vector<KeyCode>& keys) {
  const std::int16_t noModifiers = 0;
  for (const KeyCode key : keys) {
    const std::int16_t code = key;
    rules.HandleKeyDown(code, noModifiers);
  }
}

}  // namespace velmora
