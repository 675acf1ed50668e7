// Breadth-first search over game states, pressing the four arrow keys through the real rules.
#include <algorithm>
#include <array>
#include <vector>

#include "SearchRules.h"
#include "StateCodec.h"
#include "StateStore.h"
#include "velmora/Solver.h"

namespace velmora {

namespace {

using detail::Position;
using detail::StateCodec;
using detail::StateStore;

// The order in which successors are tried; a state's link stores the index into it.
constexpr std::array<KeyCode, 4> searchKeys{KeyUp, KeyRight, KeyDown, KeyLeft};
constexpr std::uint64_t progressInterval = 1 << 16;

std::size_t DefaultMaxStates(int words) {
  // Per state: its key, its link (twice, while the link vector grows) and up to three index
  // slots (a half-full table, and the old one while it grows).
  const std::size_t perState = static_cast<std::size_t>(words) * 8 + 8 + 24;
  return std::min(memoryBudget / perState, StateStore::maxSize);
}

std::vector<KeyCode> PathTo(const StateStore& store, std::uint32_t index) {
  std::vector<KeyCode> moves;
  for (; index != 0; index = store.Parent(index)) moves.push_back(searchKeys[store.Move(index)]);
  std::reverse(moves.begin(), moves.end());
  return moves;
}

SolveResult Search(const Board& level, Position start, const SolveOptions& options, bool wide) {
  const StateCodec codec(level, start, wide);
  StateStore store(codec.words());
  SolveResult result;
  result.encoding = wide ? StateEncoding::Wide : StateEncoding::Compact;
  result.keyBytes = static_cast<std::size_t>(codec.words()) * 8;
  result.maxStates = options.maxStates != 0 ? std::min(options.maxStates, StateStore::maxSize)
                                            : DefaultMaxStates(codec.words());
  const auto finish = [&](SolveOutcome outcome) {
    result.outcome = outcome;
    result.stored = store.size();
    result.memoryBytes = store.MemoryBytes();
    return result;
  };

  const auto words = static_cast<std::size_t>(codec.words());
  // One key per successor, so that all four lookups can be fetched from memory at once.
  std::vector<std::uint64_t> keys(words * searchKeys.size());
  std::vector<std::uint64_t> parentKey(words);
  codec.Encode(level, start, keys.data());
  store.Add(keys.data(), store.Hash(keys.data()), 0, 0);

  detail::SearchRules rules;
  rules.startBoard = level;
  Board board;
  Position position;
  std::array<std::uint64_t, searchKeys.size()> hashes{};
  std::array<std::uint8_t, searchKeys.size()> moves{};
  std::size_t depthEnd = 1;  // states before this index lie at result.depth
  for (std::uint32_t index = 0; index < store.size(); ++index) {
    if (index == depthEnd) {
      ++result.depth;
      depthEnd = store.size();
    }
    ++result.explored;
    if (options.progress && result.explored % progressInterval == 0) {
      options.progress(SolveProgress{result.explored, store.size(), result.depth});
    }
    std::copy(store.Key(index), store.Key(index) + words, parentKey.begin());
    codec.Decode(parentKey.data(), board, position);
    std::size_t successors = 0;
    for (std::size_t move = 0; move < searchKeys.size(); ++move) {
      rules.board = board;
      rules.playerX = position.x;
      rules.playerY = position.y;
      rules.won = false;
      rules.HandleKeyDown(static_cast<std::int16_t>(searchKeys[move]), 0);
      if (rules.won) {
        result.moves = PathTo(store, index);
        result.moves.push_back(searchKeys[move]);
        return finish(SolveOutcome::Solved);
      }
      std::uint64_t* key = keys.data() + successors * words;
      // A key that changed nothing leads back to this state.
      if (!codec.Update(board, position, parentKey.data(), rules.board,
                        Position{rules.playerX, rules.playerY}, key)) {
        continue;
      }
      hashes[successors] = store.Hash(key);
      store.Prefetch(hashes[successors]);
      moves[successors] = static_cast<std::uint8_t>(move);
      ++successors;
    }
    for (std::size_t i = 0; i < successors; ++i) {
      const std::uint64_t* key = keys.data() + i * words;
      if (store.Find(key, hashes[i]) != StateStore::none) continue;
      if (store.size() >= result.maxStates) return finish(SolveOutcome::LimitReached);
      store.Add(key, hashes[i], index, moves[i]);
    }
  }
  return finish(SolveOutcome::NoSolution);
}

}  // namespace

SolveResult Solve(const Board& level, const SolveOptions& options) {
  // The player starts where the game's start-up finds it: LocatePlayer from (0, 0).
  detail::SearchRules located;
  located.board = level;
  located.LocatePlayer();
  const Position start{located.playerX, located.playerY};

  if (options.encoding != StateEncoding::Wide) {
    try {
      return Search(level, start, options, false);
    } catch (const detail::CodecFailure&) {
      if (options.encoding == StateEncoding::Compact) throw;
    }
  }
  return Search(level, start, options, true);
}

}  // namespace velmora
