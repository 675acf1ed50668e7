// The full exploration of a level's states: breadth-first over the real rules with the solver's
// state codec and store, every state's successors kept, then a pass backwards from the winning
// states over the reversed successors, which leaves the lost ones unmarked.
#include "velmora/StateSpace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "BumpWalls.h"
#include "LimitReason.h"
#include "MemoryLimit.h"
#include "SearchRules.h"
#include "StateCodec.h"
#include "StateStore.h"
#include "TouchProbe.h"
#include "WorkerPool.h"
#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"

namespace velmora {

namespace {

using detail::CodecFailure;
using detail::Position;
using detail::SearchRules;
using detail::StateCodec;
using detail::StateStore;
using detail::WorkerPool;

// The order of successors, as the breadth-first search of Solve tries them.
constexpr std::size_t keyCount = directions.size();
// States expanded per thread between two rounds of inserts, stop checks and progress reports.
constexpr std::size_t statesPerThread = 256;
constexpr std::size_t largestBlock = 4096;

constexpr std::uint8_t movedFlag = 1;
constexpr std::uint8_t wonFlag = 2;

// The peak per state: its key; its link; six 8-byte slots of the hash index while it grows;
// four successors; and for the pass backwards, an offset, four predecessors and a queue entry;
// and a byte of flags.
std::size_t BytesPerState(int words) {
  return static_cast<std::size_t>(words) * 8 + 4 + 6 * 8 + keyCount * 4 + 4 + keyCount * 4 + 4 + 1;
}

Position StartPosition(const Board& level) {
  SearchRules located;
  StartLevel(located, level);
  return Position{located.playerX, located.playerY};
}

// An array that grows in pieces that never move, so that growing copies nothing and holds
// little more than its elements.
template <class T>
class PieceArray {
 public:
  void PushBack(const T& value) {
    if ((size_ >> pieceBits) == pieces_.size()) {
      pieces_.push_back(std::make_unique<T[]>(std::size_t{1} << pieceBits));
    }
    (*this)[size_++] = value;
  }
  T& operator[](std::size_t i) { return pieces_[i >> pieceBits][i & pieceMask]; }
  const T& operator[](std::size_t i) const { return pieces_[i >> pieceBits][i & pieceMask]; }
  std::size_t size() const { return size_; }

 private:
  static constexpr int pieceBits = 16;
  static constexpr std::size_t pieceMask = (std::size_t{1} << pieceBits) - 1;
  std::vector<std::unique_ptr<T[]>> pieces_;
  std::size_t size_ = 0;
};

using Successors = std::array<std::uint32_t, keyCount>;

void CopyCells(const StateCodec::CellMask& cells, const Board& from, Board& to) {
  for (std::size_t part = 0; part < cells.size(); ++part) {
    for (std::uint64_t bits = cells[part]; bits != 0; bits &= bits - 1) {
      const std::size_t cell = part * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      to.cells[cell] = from.cells[cell];
    }
  }
}

std::string States(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " state" : " states");
}

class Explorer {
 public:
  Explorer(const Board& level, const ExploreOptions& options, std::size_t memoryLimit, bool wide)
      : level_(level),
        start_(StartPosition(level)),
        board_(detail::WithWallsForBumps(level, start_)),
        options_(options),
        codec_(board_, start_, wide),
        store_(codec_.words()),
        pool_(options.threads > 0
                  ? options.threads
                  : std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {
    words_ = static_cast<std::size_t>(codec_.words());
    result_.memoryLimit = memoryLimit;
    const std::size_t fit =
        std::min(memoryLimit / BytesPerState(codec_.words()), StateStore::maxSize);
    result_.maxStates = options.maxStates != 0 ? std::min(options.maxStates, fit) : fit;
    result_.memoryExhausted = options.maxStates == 0 || options.maxStates > fit;
    result_.threads = pool_.size();
    workers_.resize(static_cast<std::size_t>(pool_.size()));
    for (Worker& worker : workers_) StartLevel(worker.rules, board_);
    block_ = std::min(largestBlock, statesPerThread * workers_.size());
    keys_.resize(block_ * keyCount * words_);
    hashes_.resize(block_ * keyCount);
    found_.resize(block_ * keyCount);
    flags_.resize(block_ * keyCount);
    FindWatchedCells();
  }

  StateSpace Run();

 private:
  struct Worker {
    SearchRules rules;
    Board board;
    Position position;
    const std::uint64_t* shown = nullptr;  // the key that `board` shows
    CodeSet found;
    std::exception_ptr failure;
  };

  // The code a watched cell stands for: a bumped wall's is the level's.
  TileCode WatchedCode(const Board& board, std::size_t cell) const {
    return board_.cells[cell] != level_.cells[cell] ? level_.cells[cell] : board.cells[cell];
  }
  void FindWatchedCells();
  void Expand(Worker& worker, std::size_t begin, std::size_t end, const CodeSet& unsettled);
  void ExpandState(Worker& worker, std::size_t index, const CodeSet& unsettled);
  // Stores the successors of the block's states in order; false when the limit ran out.
  bool Insert(std::size_t begin, std::size_t end);
  void Prefetch(std::size_t local) const {
    for (std::size_t move = 0; move < keyCount; ++move) {
      const std::size_t at = local * keyCount + move;
      if ((flags_[at] & movedFlag) != 0 && found_[at] == StateStore::none) {
        store_.Prefetch(hashes_[at]);
      }
    }
  }
  void PassBackwards();
  int DepthOf(std::size_t index) const {
    const auto after = std::upper_bound(layerStarts_.begin(), layerStarts_.end(), index);
    return static_cast<int>(after - layerStarts_.begin()) - 1;
  }
  std::vector<KeyCode> PathTo(std::uint32_t index) const;
  void Report() const {
    if (options_.progress) {
      options_.progress(SolveProgress{expanded_, store_.size(), result_.depth, result_.depth});
    }
  }
  StateSpace& Finish(ExploreOutcome outcome);

  Board level_;
  Position start_;
  Board board_;  // the level with walls in place of hidden walls and sealing blocks
  const ExploreOptions& options_;
  StateCodec codec_;
  StateStore store_;
  WorkerPool pool_;
  std::size_t words_ = 0;
  std::vector<Worker> workers_;
  std::vector<std::size_t> watchedCells_;  // cells that may ever hold a watched code
  std::size_t block_ = 0;
  std::size_t blockBegin_ = 0;  // the first state of the block being expanded
  // The successors of the block being expanded: keyCount keys and flags per state.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint64_t> hashes_;
  // Each successor looked up in the store as it was before the block: StateStore::none for the
  // states that are new, or were new then.
  std::vector<std::uint32_t> found_;
  std::vector<std::uint8_t> flags_;
  PieceArray<Successors> successors_;
  PieceArray<std::uint8_t> winning_;
  std::vector<std::size_t> layerStarts_{0};
  std::uint64_t expanded_ = 0;
  std::int64_t firstWin_ = -1;
  StateSpace result_;
};

void Explorer::FindWatchedCells() {
  if (options_.watch.none()) return;
  const std::size_t startCell = Board::Index(start_.x, start_.y);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    CodeSet seed;
    seed.set(board_.cells[cell]);
    if (cell == startCell) seed.set(Floor);
    CodeSet codes = ReachableCodes(seed);
    codes.set(level_.cells[cell]);
    if ((codes & options_.watch).any()) watchedCells_.push_back(cell);
  }
}

void Explorer::ExpandState(Worker& worker, std::size_t index, const CodeSet& unsettled) {
  const std::uint64_t* parentKey = store_.Key(static_cast<std::uint32_t>(index));
  SearchRules& rules = worker.rules;
  Board& board = worker.board;
  Position& position = worker.position;
  if (worker.shown == nullptr || codec_.wide()) {
    codec_.Decode(parentKey, board, position);
    rules.board = board;
  } else {
    CopyCells(codec_.Redecode(worker.shown, parentKey, board, position), board, rules.board);
  }
  worker.shown = parentKey;
  const std::size_t local = index - blockBegin_;
  const std::size_t positionCell = Board::Index(position.x, position.y);
  for (std::size_t move = 0; move < keyCount; ++move) {
    rules.playerX = position.x;
    rules.playerY = position.y;
    rules.won = false;
    if (unsettled.any()) {
      for (const std::size_t cell : watchedCells_) {
        const TileCode code = WatchedCode(board, cell);
        if (cell == positionCell || !unsettled.test(code) || worker.found.test(code)) continue;
        if (detail::PressReads(rules, KeyOf(directions[move]), cell)) worker.found.set(code);
      }
    }
    Press(rules, directions[move]);
    std::uint8_t& flags = flags_[local * keyCount + move];
    flags = rules.won ? wonFlag : 0;
    std::uint64_t* key = keys_.data() + (local * keyCount + move) * words_;
    const StateCodec::CellMask changed = StateCodec::ChangedCells(board, rules.board);
    if (codec_.Update(position, parentKey, rules.board, Position{rules.playerX, rules.playerY},
                      changed, key)) {
      flags |= movedFlag;
      // Nothing is stored while the block expands, so its lookups can run on every thread.
      const std::uint64_t hash = store_.Hash(key);
      hashes_[local * keyCount + move] = hash;
      found_[local * keyCount + move] = store_.Find(key, hash);
    }
    CopyCells(changed, board, rules.board);
  }
}

void Explorer::Expand(Worker& worker, std::size_t begin, std::size_t end,
                      const CodeSet& unsettled) {
  try {
    for (std::size_t index = begin; index < end; ++index) ExpandState(worker, index, unsettled);
  } catch (...) {
    worker.failure = std::current_exception();
  }
}

bool Explorer::Insert(std::size_t begin, std::size_t end) {
  // The index slots that the lookups a few states ahead will read are fetched meanwhile.
  constexpr std::size_t ahead = 8;
  const std::size_t count = end - begin;
  for (std::size_t local = 0; local < std::min(ahead, count); ++local) Prefetch(local);
  for (std::size_t index = begin; index < end; ++index) {
    const std::size_t local = index - blockBegin_;
    if (local + ahead < count) Prefetch(local + ahead);
    Successors next{};
    bool wins = false;
    for (std::size_t move = 0; move < keyCount; ++move) {
      const std::uint8_t flags = flags_[local * keyCount + move];
      wins = wins || (flags & wonFlag) != 0;
      next[move] = static_cast<std::uint32_t>(index);
      if ((flags & movedFlag) == 0) continue;
      std::uint32_t found = found_[local * keyCount + move];
      if (found != StateStore::none) {
        next[move] = found;
        continue;
      }
      const std::uint64_t* key = keys_.data() + (local * keyCount + move) * words_;
      const std::uint64_t hash = hashes_[local * keyCount + move];
      found = store_.Find(key, hash);
      if (found == StateStore::none) {
        if (store_.size() >= result_.maxStates) return false;
        found = store_.Add(key, hash, static_cast<std::uint32_t>(index),
                           static_cast<std::uint8_t>(move));
      }
      next[move] = found;
    }
    successors_.PushBack(next);
    winning_.PushBack(wins ? 1 : 0);
    ++expanded_;
    if (wins) {
      ++result_.winning;
      if (firstWin_ < 0) firstWin_ = static_cast<std::int64_t>(index);
    }
  }
  return true;
}

std::vector<KeyCode> Explorer::PathTo(std::uint32_t index) const {
  std::vector<KeyCode> moves;
  for (; index != 0; index = store_.Parent(index))
    moves.push_back(KeyOf(directions[store_.Move(index)]));
  std::reverse(moves.begin(), moves.end());
  return moves;
}

// Every state that some press leads from to a state that can still win can still win itself:
// marking from the winning states along the reversed successors leaves exactly the lost ones.
void Explorer::PassBackwards() {
  const std::size_t count = store_.size();
  std::vector<std::uint32_t> starts(count + 1, 0);
  for (std::size_t state = 0; state < count; ++state) {
    for (const std::uint32_t next : successors_[state]) {
      if (next != state) ++starts[next + 1];
    }
  }
  for (std::size_t state = 0; state < count; ++state) starts[state + 1] += starts[state];
  std::vector<std::uint32_t> predecessors(starts[count]);
  {
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t state = 0; state < count; ++state) {
      for (const std::uint32_t next : successors_[state]) {
        if (next != state) predecessors[fill[next]++] = static_cast<std::uint32_t>(state);
      }
    }
  }
  std::vector<std::uint8_t> alive(count, 0);
  std::vector<std::uint32_t> queue;
  queue.reserve(count);
  for (std::size_t state = 0; state < count; ++state) {
    if (winning_[state] != 0) {
      alive[state] = 1;
      queue.push_back(static_cast<std::uint32_t>(state));
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t state = queue[head];
    for (std::uint32_t at = starts[state]; at < starts[state + 1]; ++at) {
      const std::uint32_t before = predecessors[at];
      if (alive[before] != 0) continue;
      alive[before] = 1;
      queue.push_back(before);
    }
  }
  result_.lost = count - queue.size();
  // Breadth-first order is in order of presses, so the first lost state is one of the nearest.
  for (std::size_t state = 0; state < count; ++state) {
    if (alive[state] != 0) continue;
    result_.firstLost = DepthOf(state);
    result_.lostMoves = PathTo(static_cast<std::uint32_t>(state));
    break;
  }
}

StateSpace& Explorer::Finish(ExploreOutcome outcome) {
  result_.outcome = outcome;
  result_.states = store_.size();
  result_.explored = expanded_;
  if (firstWin_ >= 0) {
    result_.exploredBeforeWin = static_cast<std::uint64_t>(firstWin_) + 1;
    result_.shortest = DepthOf(static_cast<std::size_t>(firstWin_)) + 1;
  }
  for (const Worker& worker : workers_) result_.touched |= worker.found;
  switch (outcome) {
    case ExploreOutcome::Complete:
      result_.memoryExhausted = false;
      PassBackwards();
      break;
    case ExploreOutcome::LimitReached:
      result_.reason = result_.memoryExhausted
                           ? "the memory limit of " + std::to_string(result_.memoryLimit >> 20) +
                                 " MiB holds no more than " + States(result_.maxStates) +
                                 " of this level"
                           : "the limit of " + States(result_.maxStates) + " was reached";
      break;
    case ExploreOutcome::Cancelled:
      result_.memoryExhausted = false;
      result_.reason = "the exploration was cancelled";
      break;
  }
  return result_;
}

StateSpace Explorer::Run() {
  std::vector<std::uint64_t> key(words_);
  codec_.Encode(board_, start_, key.data());
  store_.Add(key.data(), store_.Hash(key.data()), 0, 0);
  std::size_t layerEnd = 1;
  CodeSet unsettled = options_.watch;
  for (std::size_t index = 0; index < store_.size();) {
    if (index == layerEnd) {
      ++result_.depth;
      layerEnd = store_.size();
      layerStarts_.push_back(index);
    }
    if (options_.stop.stop_requested()) return Finish(ExploreOutcome::Cancelled);
    // A block never crosses into the next layer, so that each layer's states are known when
    // the block after it starts.
    const std::size_t end = std::min(index + block_, layerEnd);
    const std::size_t count = end - index;
    blockBegin_ = index;
    const auto threads = static_cast<int>(
        std::min(workers_.size(), (count + statesPerThread / 4 - 1) / (statesPerThread / 4)));
    pool_.Run(threads, [&](int thread) {
      const auto t = static_cast<std::size_t>(thread);
      const auto n = static_cast<std::size_t>(threads);
      Expand(workers_[t], index + count * t / n, index + count * (t + 1) / n, unsettled);
    });
    for (Worker& worker : workers_) {
      if (worker.failure) std::rethrow_exception(worker.failure);
      unsettled &= ~worker.found;
    }
    if (!Insert(index, end)) return Finish(ExploreOutcome::LimitReached);
    index = end;
    Report();
  }
  return Finish(ExploreOutcome::Complete);
}

}  // namespace

std::size_t ExploreStatesWithin(const Board& level, std::size_t memoryLimit) {
  const Board board = detail::WithWallsForBumps(level, StartPosition(level));
  return memoryLimit / BytesPerState(StateCodec(board, StartPosition(level), false).words());
}

StateSpace ExploreStateSpace(const Board& level, const ExploreOptions& options) {
  const std::size_t memoryLimit =
      options.memoryLimit != 0 ? options.memoryLimit : DefaultMemoryLimit();
  try {
    try {
      return Explorer(level, options, memoryLimit, false).Run();
    } catch (const CodecFailure&) {
      return Explorer(level, options, memoryLimit, true).Run();
    }
  } catch (const std::bad_alloc&) {
    // The limits keep an exploration within its memory; the system may still refuse before.
    StateSpace result;
    result.outcome = ExploreOutcome::LimitReached;
    result.memoryLimit = memoryLimit;
    result.memoryExhausted = true;
    result.reason = detail::LimitReason(SearchLimit::System, 0, 0, memoryLimit, 0);
    return result;
  }
}

}  // namespace velmora
