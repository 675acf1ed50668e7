// The slow, obviously right answer: try every move string up to a length on the real rules.
#pragma once

#include <array>
#include <optional>

#include "velmora/HeadlessRules.h"

namespace velmora::test {

// The length of the shortest move string of at most `maxLength` presses whose last press shows
// the win message, or nothing if there is none.
inline std::optional<int> ShortestWinByTrial(const Board& level, int maxLength) {
  HeadlessRules start;
  StartLevel(start, level);
  std::optional<int> best;
  constexpr std::array<KeyCode, 4> keys{KeyUp, KeyRight, KeyDown, KeyLeft};
  // Depth first; once a win of length n is known, nothing of length n or more is tried.
  const auto visit = [&](const auto& self, const HeadlessRules& game, int length) -> void {
    if (best && length + 1 >= *best) return;
    if (length >= maxLength) return;
    for (const KeyCode key : keys) {
      HeadlessRules next = game;
      next.wins = 0;
      next.HandleKeyDown(static_cast<std::int16_t>(key), 0);
      if (next.wins > 0) {
        best = length + 1;
        return;
      }
      self(self, next, length + 1);
    }
  };
  visit(visit, start, 0);
  return best;
}

}  // namespace velmora::test
