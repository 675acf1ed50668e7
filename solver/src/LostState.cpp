// The search for a lost state near the start: the states within a few presses, each settled as
// winnable by a short walk to a state known to win or by a search of its own.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Engines.h"
#include "SearchRules.h"
#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"
#include "velmora/StateSpace.h"

namespace velmora {

namespace {

using detail::Position;
using detail::SearchRules;

// The most states near the start that are looked at; beyond, the answer is not known.
constexpr std::size_t mostNearStates = 200000;
// The most states that the walk from a state to one known to win tries before a search.
constexpr std::size_t mostWalkStates = 1024;

struct State {
  Board board;
  Position position;
};

// A state as a key of the sets below: its cells, then its position.
std::string KeyOf(const Board& board, Position position) {
  std::string key(board.cells.begin(), board.cells.end());
  key += static_cast<char>(position.x);
  key += static_cast<char>(position.y);
  return key;
}

// The state that `key` leads to from `from`, and whether it showed the win message.
State Press(const State& from, Direction direction, bool& won) {
  SearchRules rules;
  rules.Press(from.board, from.position, direction);
  won = rules.won;
  return State{rules.board, rules.position()};
}

class Finder {
 public:
  // Every state that a play passes before its winning press can win.
  void AddWinningPlay(State state, const std::vector<KeyCode>& moves) {
    for (const KeyCode key : moves) {
      known_.insert(KeyOf(state.board, state.position));
      bool won = false;
      state = Press(state, *KeyDirection(key), won);
      if (won) return;
    }
  }

  // Whether a few presses lead from `start` to a state known to win; if so, every state on
  // the way is known to win too.
  bool WalksToKnown(const State& start) {
    struct Visit {
      State state;
      std::size_t parent;
    };
    std::vector<Visit> visits{{start, 0}};
    std::unordered_set<std::string> seen{KeyOf(start.board, start.position)};
    for (std::size_t at = 0; at < visits.size() && visits.size() < mostWalkStates; ++at) {
      for (const Direction direction : directions) {
        bool won = false;
        State next = Press(visits[at].state, direction, won);
        std::string nextKey = KeyOf(next.board, next.position);
        if (won || known_.count(nextKey) != 0) {
          for (std::size_t i = at;; i = visits[i].parent) {
            known_.insert(KeyOf(visits[i].state.board, visits[i].state.position));
            if (i == 0) break;
          }
          return true;
        }
        if (!seen.insert(std::move(nextKey)).second) continue;
        visits.push_back(Visit{std::move(next), at});
      }
    }
    return false;
  }

  bool Known(const State& state) const {
    return known_.count(KeyOf(state.board, state.position)) != 0;
  }

 private:
  std::unordered_set<std::string> known_;
};

}  // namespace

LostStateSearch FindLostState(const Board& level, const std::vector<KeyCode>& winningPlay,
                              int maxPresses, const SolveOptions& options) {
  LostStateSearch result;
  SearchRules located;
  StartLevel(located, level);
  const State start{level, Position{located.playerX, located.playerY}};

  Finder finder;
  std::vector<KeyCode> play = winningPlay;
  if (play.empty()) {
    const SolveResult solved = Solve(level, options);
    if (solved.outcome == SolveOutcome::NoSolution) {
      result.outcome = LostStateSearch::Outcome::Found;
      result.presses = 0;
      result.fewest = true;
      result.states = 1;
      return result;
    }
    if (solved.outcome != SolveOutcome::Solved) {
      result.reason = solved.reason;
      return result;
    }
    play = solved.moves;
  }
  finder.AddWinningPlay(start, play);

  // The states within maxPresses presses, in breadth-first order.
  struct Near {
    State state;
    std::size_t parent;
    KeyCode key;
    int presses;
  };
  std::vector<Near> near{{start, 0, KeyUp, 0}};
  std::unordered_map<std::string, std::size_t> index{{KeyOf(start.board, start.position), 0}};
  for (std::size_t at = 0; at < near.size() && near[at].presses < maxPresses; ++at) {
    for (const Direction direction : directions) {
      bool won = false;
      State next = Press(near[at].state, direction, won);
      if (!index.emplace(KeyOf(next.board, next.position), near.size()).second) continue;
      if (near.size() >= mostNearStates) {
        result.reason = "more than " + std::to_string(mostNearStates) + " states lie within " +
                        std::to_string(maxPresses) + " presses of the start";
        return result;
      }
      near.push_back(Near{std::move(next), at, velmora::KeyOf(direction), near[at].presses + 1});
    }
  }
  result.states = near.size();

  bool unsettled = false;
  for (std::size_t at = 0; at < near.size(); ++at) {
    if (options.stop.stop_requested()) {
      result.outcome = LostStateSearch::Outcome::Unknown;
      result.reason = "the search was cancelled";
      return result;
    }
    const State& state = near[at].state;
    if (finder.Known(state) || finder.WalksToKnown(state)) continue;
    ++result.searches;
    const SolveResult solved = detail::SolveFrom(state.board, state.position, options);
    if (solved.outcome == SolveOutcome::Solved) {
      finder.AddWinningPlay(state, solved.moves);
      continue;
    }
    if (solved.outcome != SolveOutcome::NoSolution) {
      if (!unsettled) result.reason = solved.reason;
      unsettled = true;
      continue;
    }
    result.outcome = LostStateSearch::Outcome::Found;
    result.presses = near[at].presses;
    result.fewest = !unsettled;
    for (std::size_t i = at; i != 0; i = near[i].parent) result.moves.push_back(near[i].key);
    std::reverse(result.moves.begin(), result.moves.end());
    return result;
  }
  result.outcome =
      unsettled ? LostStateSearch::Outcome::Unknown : LostStateSearch::Outcome::NoneWithin;
  return result;
}

}  // namespace velmora
