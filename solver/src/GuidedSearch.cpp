// Guided search: states are expanded in order of f = presses so far + the relaxed board's lower
// bound of the presses still needed, and within one f in order of presses so far. The bound is
// consistent, so a state is expanded once, with its fewest presses, and the first f at which a
// win shows is the length of a shortest solution. Each (f, presses) bucket is expanded by all
// threads at once; the solution is then chosen and traced back by an order of boards that no
// thread count, run or codec changes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Engines.h"
#include "FillBound.h"
#include "KeyList.h"
#include "PackedCodec.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "StateSet.h"
#include "WorkerPool.h"
#include "velmora/HeadlessRules.h"

namespace velmora::detail {

namespace {

// The least a stored state takes: its key in a slot of a shard that is 85 % full.
constexpr double fullestLoad = 0.85;
// States a thread takes from a bucket at a time: enough to keep the counter cold, few enough
// that the threads finish a bucket together.
constexpr std::size_t smallestChunk = 16;
constexpr std::size_t largestChunk = 256;
constexpr auto progressInterval = std::chrono::milliseconds(100);

class Codec {
 public:
  virtual ~Codec() = default;
  virtual int words() const = 0;
  virtual int bits() const = 0;  // of the key words that a key may use
  virtual void Encode(const Board& board, Position position, std::uint64_t* key) const = 0;
  virtual void Decode(const std::uint64_t* key, Board& board, Position& position) const = 0;
  virtual std::size_t PositionCell(const std::uint64_t* key) const = 0;
  // Encode for a board that one press made from the board of `beforeKey`.
  virtual void Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
                      Position position, std::uint64_t* key) const {
    static_cast<void>(beforeKey);
    static_cast<void>(before);
    Encode(board, position, key);
  }
};

class Packed final : public Codec {
 public:
  Packed(const Board& level, Position start) : codec_(level, start) {}
  int words() const override { return codec_.words(); }
  int bits() const override { return codec_.bits(); }
  void Encode(const Board& board, Position position, std::uint64_t* key) const override {
    codec_.Encode(board, position, key);
  }
  void Decode(const std::uint64_t* key, Board& board, Position& position) const override {
    codec_.Decode(key, board, position);
  }
  std::size_t PositionCell(const std::uint64_t* key) const override {
    return PackedCodec::PositionCell(key);
  }
  void Update(const std::uint64_t* beforeKey, const Board& before, const Board& board,
              Position position, std::uint64_t* key) const override {
    codec_.Update(beforeKey, before, board, position, key);
  }

 private:
  PackedCodec codec_;
};

// Whole boards; the last word holds the position.
class Whole final : public Codec {
 public:
  Whole(const Board& level, Position start) : codec_(level, start, true) {}
  int words() const override { return codec_.words(); }
  // The cells, and the position's cell index in the last word.
  int bits() const override { return (codec_.words() - 1) * 64 + 8; }
  void Encode(const Board& board, Position position, std::uint64_t* key) const override {
    codec_.Encode(board, position, key);
  }
  void Decode(const std::uint64_t* key, Board& board, Position& position) const override {
    codec_.Decode(key, board, position);
  }
  std::size_t PositionCell(const std::uint64_t* key) const override {
    return static_cast<std::size_t>(key[words() - 1] & 0xFF);
  }

 private:
  StateCodec codec_;
};

// Hidden walls and sealing blocks act exactly as walls do, for the player and for blocks: a
// bump only turns them into the wall they already act as. Searching with walls in their place
// keeps apart no states that play could tell apart.
Board WithWallsForBumps(const Board& level, Position start) {
  Board board = level;
  const std::size_t startCell = Board::Index(start.x, start.y);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (cell == startCell) continue;  // the player stands there, whatever it holds
    if (board.cells[cell] == HiddenWall || board.cells[cell] == SealingBlock) {
      board.cells[cell] = Wall;
    }
  }
  return board;
}

// A state and a key pressed there, chosen the same way by every codec and thread count: the
// least player cell, then the least board, then the first key.
struct Choice {
  bool any = false;
  std::size_t cell = 0;
  Board board;
  Direction move = Direction::Up;
  std::vector<std::uint64_t> key;

  bool Takes(std::size_t otherCell, const Board& other, Direction otherMove) const {
    if (!any) return true;
    if (otherCell != cell) return otherCell < cell;
    const int order = std::memcmp(other.cells.data(), board.cells.data(), cellCount);
    if (order != 0) return order < 0;
    return otherMove < move;
  }
  void Take(std::size_t otherCell, const Board& other, Direction otherMove, const std::uint64_t* k,
            std::size_t words) {
    any = true;
    cell = otherCell;
    board = other;
    move = otherMove;
    key.assign(k, k + words);
  }
  void Merge(const Choice& other) {
    if (other.any && Takes(other.cell, other.board, other.move)) *this = other;
  }
};

// PressLimit: a state lay deeper than the state set's presses field records.
enum class Stop { None, Cancelled, StateLimit, MemoryLimit, PressLimit, CodecFailure };

class Guided {
 public:
  Guided(const Board& level, Position start, const SolveOptions& options, std::size_t memoryLimit,
         std::unique_ptr<Codec> codec, int pressBits)
      : level_(level),
        start_(start),
        options_(options),
        codec_(std::move(codec)),
        words_(static_cast<std::size_t>(codec_->words())),
        keyBytes_(static_cast<std::size_t>(codec_->bits() + 7) / 8),
        reach_(level, start),
        fill_(level, start, reach_),
        memory_(memoryLimit),
        chunks_(memory_),
        maxStates_(MaxStates(options, memoryLimit, codec_->words(), codec_->bits(), pressBits)),
        set_(codec_->words(), codec_->bits(), pressBits, maxStates_, memory_),
        stepsDirectly_(StepsDirectly(level_, reach_)),
        pool_(ThreadCount(options)) {
    workers_.resize(static_cast<std::size_t>(pool_.size()));
    for (Worker& worker : workers_) {
      StartLevel(worker.rules, level_);
      worker.child.resize(words_ + 2 * Worker::childPadding);
      worker.key.resize(words_);
    }
  }

  static std::size_t MaxStates(const SolveOptions& options, std::size_t memoryLimit, int words,
                               int bits, int pressBits) {
    const std::size_t fit = memoryLimit / BytesPerState(words, bits, pressBits);
    return options.maxStates != 0 ? std::min(options.maxStates, fit) : fit;
  }
  static std::size_t BytesPerState(int words, int bits, int pressBits) {
    return static_cast<std::size_t>(
               static_cast<double>(StateSet::SlotBytes(words, bits, pressBits)) / fullestLoad) +
           1;
  }
  // The presses field a search starts with: 12 bits, or as many more as the same slot holds.
  static int FirstPressBits(const Codec& codec) {
    const std::size_t bytes =
        StateSet::SlotBytes(codec.words(), codec.bits(), StateSet::embeddedBits);
    int bits = StateSet::widestPressBits;
    while (bits > StateSet::embeddedBits &&
           StateSet::SlotBytes(codec.words(), codec.bits(), bits) != bytes) {
      --bits;
    }
    return bits;
  }

  // Returns Stop::CodecFailure when a state did not fit the codec.
  SolveResult Run(Stop& stop);

 private:
  // A cache line of its own, as is the key it writes for each child: threads that write next to
  // each other, or next to the codec's tables, would stall each other's every write.
  struct alignas(64) Worker {
    static constexpr std::size_t childPadding = 8;  // words, one cache line on each side

    std::uint64_t* Child() { return child.data() + childPadding; }

    SearchRules rules;
    Board board;
    std::vector<std::uint64_t> child;
    std::vector<std::uint64_t> key;  // the state being expanded
    std::map<int, KeyList> staged;   // f -> keys of the next presses
    Choice win;
    Choice step;
    FillBound::Cache fillCache;
    FillBound::Blocks blocks;       // of the state being expanded
    FillBound::Blocks childBlocks;  // of a child where a block moved
    // Written by its own thread, read by the caller's for progress reports: atomically.
    alignas(std::atomic_ref<std::uint64_t>::required_alignment) std::uint64_t explored = 0;
    // New states of the bucket being expanded that the set has not counted yet.
    alignas(std::atomic_ref<std::uint64_t>::required_alignment) std::uint64_t added = 0;
    std::uint64_t sinceCheck = 0;
  };

  static int ThreadCount(const SolveOptions& options) {
    if (options.threads > 0) return options.threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  }

  void Halt(Stop why) {
    Stop none = Stop::None;
    stop_.compare_exchange_strong(none, why);
  }
  bool Halted() const { return stop_.load(std::memory_order_relaxed) != Stop::None; }
  // Checks the caller's stop request and, on the caller's thread, reports progress.
  void Check(Worker& worker, int index);

  KeyList& Bucket(std::map<int, KeyList>& lists, int f) {
    return lists.try_emplace(f, codec_->words(), keyBytes_, chunks_).first->second;
  }
  // The lower bound for a child whose parent has `parentBound`: the larger of the relaxed
  // board's and the water's, and never less than the parent's less one, so that f never falls
  // along a path (the water's bound alone may fall by two in a press).
  std::uint16_t ChildBound(Worker& worker, const Board& child, std::size_t parentCell,
                           std::size_t cell, int parentBound);
  void Expand(Worker& worker, const std::uint64_t* key, int presses, int f, bool counted);
  void ExpandBucket(KeyList& keys, int f, int presses);
  bool Merge(int presses);
  // Finds the state, stored with `target` presses, that one press takes to `current`.
  bool StepBack(const std::vector<std::uint64_t>& current, int target, bool anyKey, Choice& best);
  // The same, where every press moves the player by one cell or changes nothing: from the few
  // boards that such a press can have come from, instead of a pass over the whole set.
  bool StepBackDirectly(const std::vector<std::uint64_t>& current, int target, Choice& best);
  std::vector<KeyCode> TraceBack(Choice win, int presses);
  static bool StepsDirectly(const Board& level, const Reachability& reach);
  void Report();

  Board level_;
  Position start_;
  const SolveOptions& options_;
  std::unique_ptr<Codec> codec_;
  std::size_t words_;
  std::size_t keyBytes_;  // of a key in an open bucket
  Reachability reach_;
  FillBound fill_;
  MemoryCount memory_;
  ChunkPool chunks_;  // of the open buckets, which hold chunks until they are destroyed
  std::size_t maxStates_;
  StateSet set_;
  bool stepsDirectly_;
  WorkerPool pool_;
  std::vector<Worker> workers_;
  // (f, presses) -> keys; within one f the most presses first: every state of a smaller f has
  // been expanded by then, so any win found is as short as any, and the deepest states of the
  // last f reach it soonest.
  struct DeeperFirst {
    bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    }
  };
  std::map<std::pair<int, int>, KeyList, DeeperFirst> open_;
  std::atomic<Stop> stop_{Stop::None};
  // Whether a child lay deeper than the presses field records: the bucket still ends, since a
  // win found in it needs no deeper state.
  std::atomic<bool> tooDeep_{false};
  std::size_t peakMemory_ = 0;
  int bound_ = 0;
  int depth_ = 0;
  std::uint64_t reportedExplored_ = 0;
  std::chrono::steady_clock::time_point lastReport_ = std::chrono::steady_clock::now();
};

void Guided::Report() {
  if (!options_.progress) return;
  std::uint64_t explored = 0;
  std::uint64_t stored = set_.size();
  for (Worker& worker : workers_) {
    explored += std::atomic_ref<std::uint64_t>(worker.explored).load(std::memory_order_relaxed);
    stored += std::atomic_ref<std::uint64_t>(worker.added).load(std::memory_order_relaxed);
  }
  if (explored <= reportedExplored_) return;
  reportedExplored_ = explored;
  lastReport_ = std::chrono::steady_clock::now();
  options_.progress(SolveProgress{explored, stored, depth_, bound_});
}

void Guided::Check(Worker& worker, int index) {
  if (++worker.sinceCheck < 32) return;
  worker.sinceCheck = 0;
  if (options_.stop.stop_requested()) Halt(Stop::Cancelled);
  // Other threads' counts are read without a lock: a report may lag a little behind.
  if (index == 0 && std::chrono::steady_clock::now() - lastReport_ >= progressInterval) Report();
}

std::uint16_t Guided::ChildBound(Worker& worker, const Board& child, std::size_t parentCell,
                                 std::size_t cell, int parentBound) {
  std::uint16_t bound = reach_.Distance(cell);
  if (bound == Reachability::never) return bound;
  if (fill_.active()) {
    // Without arrows a press moved a block exactly when the player stepped onto one.
    const bool pushed = cell != parentCell && worker.board.cells[cell] == Block;
    if (pushed) fill_.Summarize(child, worker.fillCache, worker.childBlocks, &worker.blocks);
    const std::uint16_t fill = fill_.Bound(pushed ? worker.childBlocks : worker.blocks, cell);
    if (fill == FillBound::never) return fill;
    bound = std::max(bound, fill);
  }
  return static_cast<std::uint16_t>(std::max(static_cast<int>(bound), parentBound - 1));
}

void Guided::Expand(Worker& worker, const std::uint64_t* key, int presses, int f, bool counted) {
  Position position;
  codec_->Decode(key, worker.board, position);
  const std::size_t cell = Board::Index(position.x, position.y);
  if (fill_.active()) fill_.Summarize(worker.board, worker.fillCache, worker.blocks);
  for (const Direction move : directions) {
    SearchRules& rules = worker.rules;
    rules.Press(worker.board, position, move);
    if (rules.won) {
      if (worker.win.Takes(cell, worker.board, move)) {
        worker.win.Take(cell, worker.board, move, key, words_);
      }
      continue;
    }
    const Position next = rules.position();
    const std::uint16_t bound =
        ChildBound(worker, rules.board, cell, Board::Index(next.x, next.y), f - presses);
    if (bound == Reachability::never) continue;  // no way to a win from there, ever
    std::uint64_t* child = worker.Child();
    codec_->Update(key, worker.board, rules.board, next, child);
    if (std::equal(child, child + words_, key)) continue;
    switch (set_.Insert(child, presses + 1, counted)) {
      case StateSet::Offer::Added:
        if (!counted) {
          std::atomic_ref<std::uint64_t>(worker.added).fetch_add(1, std::memory_order_relaxed);
        }
        [[fallthrough]];
      case StateSet::Offer::Lowered:
        if (!Bucket(worker.staged, presses + 1 + bound).Append(child)) Halt(Stop::MemoryLimit);
        break;
      case StateSet::Offer::Known: break;
      case StateSet::Offer::StateLimit: Halt(Stop::StateLimit); return;
      case StateSet::Offer::MemoryLimit: Halt(Stop::MemoryLimit); return;
      case StateSet::Offer::PressLimit: tooDeep_.store(true, std::memory_order_relaxed); break;
    }
  }
}

void Guided::ExpandBucket(KeyList& keys, int f, int presses) {
  keys.Index();
  const std::size_t count = keys.size();
  const auto threads = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(pool_.size()), std::max<std::size_t>(1, count / 64)));
  const std::size_t chunk =
      std::clamp(count / (static_cast<std::size_t>(threads) * 8), smallestChunk, largestChunk);
  // Each state has at most four children: where the state limit leaves room for them all, the
  // threads count their new states themselves instead of all in one shared counter.
  const bool counted = count > (set_.maxStates() - set_.size()) / directions.size();
  std::atomic<std::size_t> next{0};
  const std::function<void(int)> job = [&](int index) {
    Worker& worker = workers_[static_cast<std::size_t>(index)];
    try {
      for (;;) {
        const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= count) return;
        const std::size_t end = std::min(begin + chunk, count);
        KeyList::Place place = keys.Locate(begin);
        for (std::size_t i = begin; i < end; ++i) {
          Check(worker, index);
          if (Halted()) return;
          keys.Read(i, place, worker.key.data());
          const std::uint64_t* key = worker.key.data();
          // A state found again with fewer presses is expanded from that bucket instead.
          if (set_.lowered() && set_.Presses(key) != presses) continue;
          std::atomic_ref<std::uint64_t>(worker.explored).fetch_add(1, std::memory_order_relaxed);
          Expand(worker, key, presses, f, counted);
        }
      }
    } catch (const CodecFailure&) {
      Halt(Stop::CodecFailure);
    }
  };
  pool_.Run(threads, job);
  std::size_t added = 0;
  for (Worker& worker : workers_) {
    added += static_cast<std::size_t>(worker.added);
    worker.added = 0;
  }
  set_.Count(added);
}

bool Guided::Merge(int presses) {
  for (Worker& worker : workers_) {
    for (auto& [f, keys] : worker.staged) {
      const std::pair<int, int> bucket{f, presses};
      if (!open_.try_emplace(bucket, codec_->words(), keyBytes_, chunks_)
               .first->second.Join(keys)) {
        return false;
      }
    }
    worker.staged.clear();
  }
  return true;
}

bool Guided::StepBack(const std::vector<std::uint64_t>& current, int target, bool anyKey,
                      Choice& best) {
  const std::size_t currentCell = codec_->PositionCell(current.data());
  const std::uint16_t currentBound = reach_.Distance(currentCell);
  std::atomic<std::size_t> next{0};
  for (Worker& worker : workers_) worker.step = Choice{};
  const std::function<void(int)> job = [&](int index) {
    Worker& worker = workers_[static_cast<std::size_t>(index)];
    std::vector<std::uint64_t> key(words_);
    for (;;) {
      const std::size_t shard = next.fetch_add(1, std::memory_order_relaxed);
      if (shard >= StateSet::shardCount || options_.stop.stop_requested()) return;
      set_.VisitShard(shard, target, [&](const std::uint64_t* stored) {
        std::copy(stored, stored + words_, key.begin());
        const std::size_t cell = codec_->PositionCell(key.data());
        if (reach_.Distance(cell) > currentBound + 1) return;  // the bound is consistent
        bool decoded = false;
        Position position;
        for (const Direction move : directions) {
          // Only a key that could take the player to this state's cell.
          if (!anyKey && !reach_.Leads(cell, currentCell, move)) continue;
          if (!decoded) codec_->Decode(key.data(), worker.board, position);
          decoded = true;
          SearchRules& rules = worker.rules;
          rules.Press(worker.board, position, move);
          if (rules.won) continue;
          codec_->Encode(rules.board, rules.position(), worker.Child());
          if (!std::equal(current.begin(), current.end(), worker.Child())) continue;
          if (worker.step.Takes(cell, worker.board, move)) {
            worker.step.Take(cell, worker.board, move, key.data(), words_);
          }
        }
      });
    }
  };
  pool_.Run(pool_.size(), job);
  best = Choice{};
  for (const Worker& worker : workers_) best.Merge(worker.step);
  return best.any;
}

bool Guided::StepsDirectly(const Board& level, const Reachability& reach) {
  // Arrows carry the player and blocks on; a bump that changes the board where the player
  // stands leaves it in place.
  return std::none_of(level.cells.begin(), level.cells.end(), IsArrow) && !reach.staysMayChange();
}

bool Guided::StepBackDirectly(const std::vector<std::uint64_t>& current, int target, Choice& best) {
  best = Choice{};
  Worker& worker = workers_.front();
  SearchRules& rules = worker.rules;
  Board board;
  Position position;
  codec_->Decode(current.data(), board, position);
  std::vector<std::uint64_t> key(words_);
  // Offers the board `before`, with the player at `from`, pressing `move`.
  const auto offer = [&](const Board& before, Position from, Direction move) {
    try {
      codec_->Encode(before, from, key.data());
    } catch (const CodecFailure&) {
      return;  // a board that the level can never show
    }
    if (set_.Presses(key.data()) != target) return;
    rules.Press(before, from, move);
    if (rules.won) return;
    codec_->Encode(rules.board, rules.position(), worker.Child());
    if (!std::equal(current.begin(), current.end(), worker.Child())) return;
    const std::size_t cell = Board::Index(from.x, from.y);
    if (best.Takes(cell, before, move)) best.Take(cell, before, move, key.data(), words_);
  };
  if (target == 0) {
    for (const Direction move : directions) offer(level_, start_, move);
    return best.any;
  }
  // After the first press the player always stands on Player or PlayerOnCrumbling, and a press
  // that changed the board moved it by one cell: from Player it left Floor, from crumbling
  // floor a Wall; it entered Floor, a ghost block, crumbling floor, or a block it pushed on onto
  // floor, into water or into a socket.
  const Position to = position;
  const TileCode arrived = board(to.x, to.y);
  for (const Direction move : directions) {
    const DirectionInfo& step = Info(move);
    const Position from{static_cast<Coord>(to.x - step.dx), static_cast<Coord>(to.y - step.dy)};
    if (!OnBoard(from.x, from.y)) continue;
    Board before = board;
    const TileCode left = board(from.x, from.y);
    if (left == Floor) {
      before(from.x, from.y) = Player;
    } else if (left == Wall) {
      before(from.x, from.y) = PlayerOnCrumbling;
    } else {
      continue;
    }
    if (arrived == PlayerOnCrumbling) {
      before(to.x, to.y) = CrumblingFloor;
      offer(before, from, move);
      continue;
    }
    if (arrived != Player) continue;
    for (const TileCode entered : {Floor, GhostBlock}) {
      before(to.x, to.y) = entered;
      offer(before, from, move);
    }
    const int beyondX = to.x + step.dx;
    const int beyondY = to.y + step.dy;
    if (!OnBoard(beyondX, beyondY)) continue;
    const TileCode now = board(beyondX, beyondY);
    const TileCode was = now == Block ? Floor : now == Floor ? Water : now == Wall ? Socket : now;
    if (was == now) continue;
    before(to.x, to.y) = Block;
    before(beyondX, beyondY) = was;
    offer(before, from, move);
  }
  return best.any;
}

std::vector<KeyCode> Guided::TraceBack(Choice win, int presses) {
  std::vector<KeyCode> moves{KeyOf(win.move)};
  std::vector<std::uint64_t> current = win.key;
  for (int target = presses - 1; target >= 0; --target) {
    Choice best;
    // Every stored state was reached from one stored with a press fewer; the relaxed board
    // names the keys that can have done it, and all four are tried should it ever not.
    const bool found = (stepsDirectly_ && StepBackDirectly(current, target, best)) ||
                       StepBack(current, target, false, best) ||
                       StepBack(current, target, true, best);
    if (options_.stop.stop_requested()) return {};
    if (!found) throw std::logic_error("a stored state has no state before it");
    moves.push_back(KeyOf(best.move));
    current = best.key;
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

SolveResult Guided::Run(Stop& stop) {
  SolveResult result;
  result.encoding = words_ > 2 ? StateEncoding::Wide : StateEncoding::Compact;
  result.keyBytes = set_.slotBytes();
  result.memoryLimit = memory_.limit();
  result.maxStates = maxStates_;
  result.threads = pool_.size();
  const auto finish = [&](SolveOutcome outcome) {
    result.outcome = outcome;
    result.stored = set_.size();
    for (const Worker& worker : workers_) result.explored += worker.explored;
    result.depth = depth_;
    result.lowerBound = bound_;
    result.memoryBytes = std::max(peakMemory_, memory_.used());
    // A state limit that stands for the memory limit is the memory running out too.
    const bool memoryBound =
        options_.maxStates == 0 || options_.maxStates > maxStates_ || stop == Stop::MemoryLimit;
    result.memoryExhausted =
        outcome == SolveOutcome::LimitReached && memoryBound && stop != Stop::PressLimit;
    if (stop == Stop::PressLimit) {
      result.reason = "the search reached states more than " +
                      std::to_string(set_.largestPresses()) +
                      " presses deep, more than a stored state can record";
    }
    return result;
  };

  std::vector<std::uint64_t> first(words_);
  codec_->Encode(level_, start_, first.data());
  const std::size_t startCell = Board::Index(start_.x, start_.y);
  Worker& starter = workers_.front();
  starter.board = level_;
  if (fill_.active()) fill_.Summarize(level_, starter.fillCache, starter.blocks);
  const std::uint16_t startBound = ChildBound(starter, level_, startCell, startCell, 0);
  if (startBound == Reachability::never) return finish(SolveOutcome::NoSolution);
  switch (set_.Insert(first.data(), 0)) {
    case StateSet::Offer::Added: break;
    case StateSet::Offer::MemoryLimit:
      stop = Stop::MemoryLimit;
      return finish(SolveOutcome::LimitReached);
    default: stop = Stop::StateLimit; return finish(SolveOutcome::LimitReached);
  }
  if (!open_.try_emplace({startBound, 0}, codec_->words(), keyBytes_, chunks_)
           .first->second.Append(first.data())) {
    stop = Stop::MemoryLimit;
    return finish(SolveOutcome::LimitReached);
  }
  bound_ = startBound;

  while (!open_.empty()) {
    const auto bucket = open_.begin();
    const auto [f, presses] = bucket->first;
    KeyList keys = std::move(bucket->second);
    open_.erase(bucket);
    bound_ = f;
    depth_ = std::max(depth_, presses);
    ExpandBucket(keys, f, presses);
    peakMemory_ = std::max(peakMemory_, memory_.used());
    keys.Clear();
    const bool merged = Merge(presses + 1);
    stop = stop_.load();
    if (stop == Stop::None && !merged) stop = Stop::MemoryLimit;
    if (stop == Stop::CodecFailure) return result;
    if (stop == Stop::Cancelled) return finish(SolveOutcome::Cancelled);
    if (stop != Stop::None) return finish(SolveOutcome::LimitReached);
    Choice win;
    for (const Worker& worker : workers_) win.Merge(worker.win);
    if (win.any) {
      result.moves = TraceBack(win, presses);
      if (options_.stop.stop_requested()) {
        stop = Stop::Cancelled;
        result.moves.clear();
        return finish(SolveOutcome::Cancelled);
      }
      bound_ = static_cast<int>(result.moves.size());
      return finish(SolveOutcome::Solved);
    }
    if (tooDeep_.load()) {
      stop = Stop::PressLimit;
      return finish(SolveOutcome::LimitReached);
    }
    if (std::chrono::steady_clock::now() - lastReport_ >= progressInterval) Report();
  }
  // Nothing is left to expand: no solution is shorter than any length at all.
  return finish(SolveOutcome::NoSolution);
}

std::unique_ptr<Codec> MakeCodec(const Board& level, Position start, bool wide) {
  if (wide) return std::make_unique<Whole>(level, start);
  return std::make_unique<Packed>(level, start);
}

}  // namespace

SolveResult SolveGuided(const Board& original, Position start, const SolveOptions& options,
                        std::size_t memoryLimit, PressFields fields) {
  const Board level = WithWallsForBumps(original, start);
  bool wide = options.encoding == StateEncoding::Wide;
  int pressBits = fields.first;
  for (;;) {
    std::unique_ptr<Codec> codec;
    try {
      codec = MakeCodec(level, start, wide);
    } catch (const CodecFailure&) {
      if (options.encoding == StateEncoding::Compact) throw;
      wide = true;
      continue;
    }
    const int bits = pressBits != 0 ? pressBits : Guided::FirstPressBits(*codec);
    Stop stop = Stop::None;
    SolveResult result = [&] {
      Guided search(level, start, options, memoryLimit, std::move(codec), bits);
      return search.Run(stop);
    }();
    // Deeper states than the field records: the same search again with the widest field, as
    // the codec falls back to whole boards.
    if (stop == Stop::PressLimit && bits < fields.widest) {
      pressBits = fields.widest;
      continue;
    }
    if (stop != Stop::CodecFailure) return result;
    if (options.encoding == StateEncoding::Compact || wide) {
      throw CodecFailure("a state does not fit the compact layout");
    }
    wide = true;
  }
}

std::size_t GuidedBytesPerState(const Board& level, Position start) {
  std::unique_ptr<Codec> codec;
  try {
    codec = MakeCodec(WithWallsForBumps(level, start), start, false);
  } catch (const CodecFailure&) {
    codec = MakeCodec(level, start, true);
  }
  return Guided::BytesPerState(codec->words(), codec->bits(), Guided::FirstPressBits(*codec));
}

}  // namespace velmora::detail
