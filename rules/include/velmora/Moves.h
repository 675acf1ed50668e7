// Move strings: one letter per arrow key press (U, R, D, L in either case), white space skipped.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "velmora/Rules.h"

namespace velmora {

class MovesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key codes that the letters of a move string stand for. Throws MovesError naming the first
// character that is neither a move letter nor white space, and its 1-based position.
std::vector<KeyCode> ParseMoves(std::string_view moves);

// The letter that stands for an arrow key (U, R, D or L).
char MoveLetter(KeyCode key);

// Presses each key as the window's key handler would.
void PlayMoves(Rules& rules, const std::vector<KeyCode>& keys);

}  // namespace velmora
