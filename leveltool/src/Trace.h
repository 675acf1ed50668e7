// What each key press of a play did, told from the boards before and after it.
#pragma once

#include <string>
#include <vector>

#include "velmora/Board.h"
#include "velmora/HeadlessRules.h"

namespace velmora::tool {

struct KeyPressReport {
  KeyCode key = KeyUp;
  bool pushed = false;  // a block moved (or sank, or filled a socket)
  bool won = false;     // the win message was shown
  std::string what;     // e.g. "pushed a block into the water at (3, 1)"
  int x = 0, y = 0;     // the player's recorded position afterwards
};

// Presses each key on `game` and reports what it did.
std::vector<KeyPressReport> TracePlay(HeadlessRules& game, const std::vector<KeyCode>& keys);

// A move string in the Sokoban habit: one letter per key press, capital where it pushed a
// block, small otherwise ("uRRdL").
std::string MoveString(const std::vector<KeyPressReport>& presses);

// The move string of `keys` played on `level` from its start.
std::string MoveString(const Board& level, const std::vector<KeyCode>& keys);

}  // namespace velmora::tool
