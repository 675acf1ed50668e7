// Breadth-first search over game states, pressing the four arrow keys through the real rules: the
// reference that the guided search is checked against.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "Engines.h"
#include "SearchRules.h"
#include "StateCodec.h"
#include "StateStore.h"
#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Solver.h"

namespace velmora {

namespace {

using detail::Position;
using detail::StateCodec;
using detail::StateStore;

constexpr std::uint64_t progressInterval = 1 << 16;
constexpr std::uint64_t stopInterval = 1 << 10;
constexpr std::size_t batchSize = 16;

// The peak per state: its key; its link, three times over while the link vector grows; and
// six 8-byte index slots while the half-full hash index is copied into one twice its size.
std::size_t PeakBytesPerState(int words) {
  return static_cast<std::size_t>(words) * 8 + 3 * 4 + 6 * 8;
}

std::vector<KeyCode> PathTo(const StateStore& store, std::uint32_t index) {
  std::vector<KeyCode> moves;
  for (; index != 0; index = store.Parent(index))
    moves.push_back(KeyOf(directions[store.Move(index)]));
  std::reverse(moves.begin(), moves.end());
  return moves;
}

void CopyCells(const StateCodec::CellMask& cells, const Board& from, Board& to) {
  for (std::size_t part = 0; part < cells.size(); ++part) {
    for (std::uint64_t bits = cells[part]; bits != 0; bits &= bits - 1) {
      const std::size_t cell = part * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      to.cells[cell] = from.cells[cell];
    }
  }
}

SolveResult Search(const Board& level, Position start, const SolveOptions& options,
                   std::size_t memoryLimit, bool wide) {
  const StateCodec codec(level, start, wide);
  StateStore store(codec.words());
  SolveResult result;
  result.encoding = wide ? StateEncoding::Wide : StateEncoding::Compact;
  result.keyBytes = static_cast<std::size_t>(codec.words()) * 8;
  result.memoryLimit = memoryLimit;
  const std::size_t fit =
      std::min(memoryLimit / PeakBytesPerState(codec.words()), StateStore::maxSize);
  result.maxStates = options.maxStates != 0 ? std::min(options.maxStates, fit) : fit;
  result.memoryExhausted = options.maxStates == 0 || options.maxStates > fit;
  const auto finish = [&](SolveOutcome outcome) {
    result.outcome = outcome;
    result.stored = store.size();
    result.memoryBytes = store.MemoryBytes();
    result.lowerBound =
        outcome == SolveOutcome::Solved ? static_cast<int>(result.moves.size()) : result.depth;
    if (outcome != SolveOutcome::LimitReached) result.memoryExhausted = false;
    return result;
  };

  const auto words = static_cast<std::size_t>(codec.words());
  // The successors of a batch of states are made first and looked up afterwards, so that the
  // hash index slots they need are fetched from memory side by side rather than one by one.
  constexpr std::size_t maxSuccessors = batchSize * directions.size();
  std::vector<std::uint64_t> keys(words * maxSuccessors);
  std::array<std::uint64_t, maxSuccessors> hashes{};
  std::array<std::uint32_t, maxSuccessors> parents{};
  std::array<std::uint8_t, maxSuccessors> moves{};
  codec.Encode(level, start, keys.data());
  store.Add(keys.data(), store.Hash(keys.data()), 0, 0);

  detail::SearchRules rules;
  StartLevel(rules, level);
  // The board and position of the state being expanded, and the key of that state.
  Board board;
  Position position;
  const std::uint64_t* shownKey = nullptr;
  std::size_t depthEnd = 1;  // states before this index lie at result.depth or above
  for (std::size_t index = 0; index < store.size();) {
    if (index == depthEnd) {
      ++result.depth;
      depthEnd = store.size();
    }
    // A batch never crosses into the next depth: every state in it is as far from the start.
    const std::size_t batchEnd = std::min(index + batchSize, depthEnd);
    std::size_t successors = 0;
    for (; index < batchEnd; ++index) {
      ++result.explored;
      if (result.explored % stopInterval == 0 && options.stop.stop_requested()) {
        return finish(SolveOutcome::Cancelled);
      }
      if (options.progress && result.explored % progressInterval == 0) {
        options.progress(SolveProgress{result.explored, store.size(), result.depth, result.depth});
      }
      const auto state = static_cast<std::uint32_t>(index);
      // Stored keys never move, so the key of the state on the boards can be kept by pointer.
      const std::uint64_t* parentKey = store.Key(state);
      if (shownKey == nullptr || codec.wide()) {
        codec.Decode(parentKey, board, position);
        rules.board = board;
      } else {
        CopyCells(codec.Redecode(shownKey, parentKey, board, position), board, rules.board);
      }
      shownKey = parentKey;
      // A state's link stores the index of its direction in `directions`.
      for (std::size_t move = 0; move < directions.size(); ++move) {
        rules.Press(position, directions[move]);
        if (rules.won) {
          result.moves = PathTo(store, state);
          result.moves.push_back(KeyOf(directions[move]));
          return finish(SolveOutcome::Solved);
        }
        std::uint64_t* key = keys.data() + successors * words;
        const StateCodec::CellMask changed = StateCodec::ChangedCells(board, rules.board);
        const bool moved =
            codec.Update(position, parentKey, rules.board, rules.position(), changed, key);
        // Put the few changed cells back for the next key, rather than the whole board.
        CopyCells(changed, board, rules.board);
        if (!moved) continue;  // the key changed nothing: it leads back to this state
        hashes[successors] = store.Hash(key);
        store.Prefetch(hashes[successors]);
        parents[successors] = state;
        moves[successors] = static_cast<std::uint8_t>(move);
        ++successors;
      }
    }
    for (std::size_t i = 0; i < successors; ++i) {
      const std::uint64_t* key = keys.data() + i * words;
      if (store.Find(key, hashes[i]) != StateStore::none) continue;
      if (store.size() >= result.maxStates) return finish(SolveOutcome::LimitReached);
      store.Add(key, hashes[i], parents[i], moves[i]);
    }
  }
  return finish(SolveOutcome::NoSolution);
}

}  // namespace

namespace detail {

std::size_t BreadthFirstBytesPerState(const Board& level, Position start) {
  return PeakBytesPerState(StateCodec(level, start, false).words());
}

SolveResult SolveBreadthFirst(const Board& level, Position start, const SolveOptions& options,
                              std::size_t memoryLimit) {
  if (options.encoding != StateEncoding::Wide) {
    try {
      return Search(level, start, options, memoryLimit, false);
    } catch (const CodecFailure&) {
      if (options.encoding == StateEncoding::Compact) throw;
    }
  }
  return Search(level, start, options, memoryLimit, true);
}

}  // namespace detail

}  // namespace velmora
