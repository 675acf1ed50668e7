// Every stored state was reached from one stored with a press fewer. The relaxed board names the
// keys that can have done it, and all four are tried should it ever not; where presses move the
// player by one cell at most, the boards a press can have come from are few enough to try
// them alone.
#include "TraceBack.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "CodecFailure.h"
#include "velmora/ArrowRide.h"

namespace velmora::detail {

namespace {

// Words on each side of a thread's buffers, one cache line: threads that write next to each
// other would stall each other's every write.
constexpr std::size_t padding = 8;

std::uint64_t* Padded(std::vector<std::uint64_t>& buffer) { return buffer.data() + padding; }

// Arrows carry the player and blocks on; a bump that changes the board where the player stands
// leaves it in place.
bool StepsDirectly(const Board& level, const Reachability& reach) {
  return std::none_of(level.cells.begin(), level.cells.end(), IsArrow) && !reach.staysMayChange();
}

}  // namespace

TraceBack::TraceBack(const Board& level, Position start, const KeyCodec& codec, const StateSet& set,
                     const Reachability& reach, WorkerPool& pool, std::stop_token stop, bool walks)
    : level_(level),
      start_(start),
      codec_(codec),
      set_(set),
      reach_(reach),
      pool_(pool),
      stop_(std::move(stop)),
      words_(static_cast<std::size_t>(codec.words())),
      stepsDirectly_(StepsDirectly(level, reach)),
      walks_(walks),
      scratch_(static_cast<std::size_t>(pool.size())) {
  for (Scratch& scratch : scratch_) {
    scratch.key.resize(words_ + 2 * padding);
    scratch.child.resize(words_ + 2 * padding);
  }
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (!reach.Open(cell)) continue;
    for (const Direction move : directions) {
      const int entered = Beyond(cell, move);
      if (entered == offBoard || !IsArrow(level.cells[static_cast<std::size_t>(entered)])) continue;
      const ArrowRide ride = RideFrom(level, static_cast<std::size_t>(entered));
      if (ride.closed || ride.end == offBoard || static_cast<std::size_t>(ride.end) == cell)
        continue;
      rides_.push_back(Ride{cell, move, static_cast<std::size_t>(ride.end),
                            ArrowDirection(level.cells[ride.arrows.back()])});
    }
  }
}

bool TraceBack::LeadsTo(Scratch& scratch, const Board& before, Position from, Direction move,
                        const std::vector<std::uint64_t>& current) {
  SearchRules& rules = scratch.rules;
  rules.Press(before, from, move);
  if (rules.won) return false;
  std::uint64_t* child = Padded(scratch.child);
  codec_.Encode(rules.board, rules.position(), child);
  return std::equal(current.begin(), current.end(), child);
}

bool TraceBack::StepBack(const std::vector<std::uint64_t>& current, int target, bool anyKey,
                         PressChoice& best) {
  const std::size_t currentCell = codec_.PositionCell(current.data());
  const std::uint16_t currentBound = reach_.Distance(currentCell);
  std::atomic<std::size_t> next{0};
  JobFailure failure;
  for (Scratch& scratch : scratch_) scratch.step = PressChoice{};
  const std::function<void(int)> job = [&](int index) {
    Scratch& scratch = scratch_[static_cast<std::size_t>(index)];
    try {
      for (;;) {
        const std::size_t shard = next.fetch_add(1, std::memory_order_relaxed);
        if (shard >= StateSet::shardCount || stop_.stop_requested() || failure.failed()) return;
        set_.VisitShard(shard, target, [&](const std::uint64_t* stored) {
          const std::size_t cell = codec_.PositionCell(stored);
          if (reach_.Distance(cell) > currentBound + 1) return;  // the bound is consistent
          bool decoded = false;
          Position position;
          for (const Direction move : directions) {
            // Only a key that could take the player to this state's cell.
            if (!anyKey && !reach_.Leads(cell, currentCell, move)) continue;
            if (!decoded) codec_.Decode(stored, scratch.board, position);
            decoded = true;
            if (LeadsTo(scratch, scratch.board, position, move, current)) {
              scratch.step.Offer(cell, scratch.board, move, stored, words_);
            }
          }
        });
      }
    } catch (...) {
      failure.Keep();
    }
  };
  pool_.Run(pool_.size(), job);
  failure.Rethrow();
  best = PressChoice{};
  for (const Scratch& scratch : scratch_) best.Merge(scratch.step);
  return best.any;
}

template <class Visit>
void TraceBack::ForEachBefore(const Board& board, Position position, Visit visit) const {
  // After the first press the player always stands on Player or PlayerOnCrumbling, and a press
  // that changed the board moved it to the cell it entered or to the end of the arrows it
  // entered.
  const std::size_t to = Board::Index(position.x, position.y);
  for (const Direction move : directions) {
    const int from = Beyond(to, Opposite(move));
    if (from != offBoard)
      ForEachLanding(board, to, static_cast<std::size_t>(from), move, move, visit);
  }
  for (const Ride& ride : rides_) {
    if (ride.end == to) ForEachLanding(board, to, ride.from, ride.move, ride.carries, visit);
  }
}

template <class Visit>
void TraceBack::ForEachLanding(const Board& board, std::size_t to, std::size_t origin,
                               Direction move, Direction pushes, Visit visit) const {
  // From Player the player left Floor, from crumbling floor a Wall; it came onto Floor, a ghost
  // block, crumbling floor, or a block it pushed on, the way it was going, onto floor, into
  // water or into a socket, straight or at the end of the arrows beyond.
  const Position from{static_cast<Coord>(origin % boardSize),
                      static_cast<Coord>(origin / boardSize)};
  Board before = board;
  const TileCode left = board.cells[origin];
  if (left == Floor) {
    before.cells[origin] = Player;
  } else if (left == Wall) {
    before.cells[origin] = PlayerOnCrumbling;
  } else {
    return;
  }
  const TileCode arrived = board.cells[to];
  if (arrived == PlayerOnCrumbling) {
    before.cells[to] = CrumblingFloor;
    visit(before, from, move);
    return;
  }
  if (arrived != Player) return;
  for (const TileCode entered : {Floor, GhostBlock}) {
    before.cells[to] = entered;
    visit(before, from, move);
  }
  // A block pushed on from `to` rests where the player would land pressing the same way there.
  const int rests = reach_.Lands(to, pushes);
  if (rests == offBoard || static_cast<std::size_t>(rests) == origin) return;
  const auto beyond = static_cast<std::size_t>(rests);
  const TileCode now = board.cells[beyond];
  const TileCode was = now == Block ? Floor : now == Floor ? Water : now == Wall ? Socket : now;
  if (was == now) return;
  before.cells[to] = Block;
  before.cells[beyond] = was;
  visit(before, from, move);
}

bool TraceBack::StepBackDirectly(const std::vector<std::uint64_t>& current, int target,
                                 PressChoice& best) {
  best = PressChoice{};
  Scratch& scratch = scratch_.front();
  Board board;
  Position position;
  codec_.Decode(current.data(), board, position);
  std::uint64_t* key = Padded(scratch.key);
  // Offers the board `before`, with the player at `from`, pressing `move`.
  const auto offer = [&](const Board& before, Position from, Direction move) {
    try {
      codec_.Encode(before, from, key);
    } catch (const CodecFailure&) {
      return;  // a board that the level can never show
    }
    if (set_.Presses(key) != target) return;
    if (!LeadsTo(scratch, before, from, move, current)) return;
    best.Offer(Board::Index(from.x, from.y), before, move, key, words_);
  };
  if (target == 0) {
    for (const Direction move : directions) offer(level_, start_, move);
    return best.any;
  }
  ForEachBefore(board, position, offer);
  return best.any;
}

bool TraceBack::StepBackWalking(const std::vector<std::uint64_t>& current, int presses,
                                PressChoice& best) {
  best = PressChoice{};
  Scratch& scratch = scratch_.front();
  Board board;
  Position position;
  codec_.Decode(current.data(), board, position);
  std::uint64_t* key = Padded(scratch.key);
  const auto press = [&](const Board& before, Position at, Direction move) {
    const std::size_t cell = Board::Index(at.x, at.y);
    // A plain step is part of a walk, never the press that ends one.
    if (before.cells[cell] == Player &&
        before.cells[static_cast<std::size_t>(Beyond(cell, move))] == Floor) {
      return;
    }
    if (!LeadsTo(scratch, before, at, move, current)) return;
    // The stored state had the player anywhere that a walk to `cell` starts from.
    region_.From(before, cell);
    Board walked = before;
    for (const std::uint8_t from : region_.cells()) {
      const int target = presses - 1 - region_.Steps(from);
      if (target < 0) break;
      walked.cells[cell] = Floor;
      walked.cells[from] = before.cells[cell];
      const Position start{static_cast<Coord>(from % boardSize),
                           static_cast<Coord>(from / boardSize)};
      try {
        codec_.Encode(walked, start, key);
        if (set_.Presses(key) == target) {
          best.Offer(0, cell, before, move, from, target, key, words_);
        }
      } catch (const CodecFailure&) {
        // a board that the level can never show
      }
      walked.cells[from] = Floor;
    }
  };
  ForEachBefore(board, position, press);
  return best.any;
}

void TraceBack::TraceWalks(const PressChoice& win, std::vector<KeyCode>& moves) {
  // The keys from the win backwards: each press, then the walk before it from its end.
  moves.clear();
  std::vector<KeyCode> walk;
  const auto edge = [&](const PressChoice& step) {
    moves.push_back(KeyOf(step.move));
    region_.From(step.board, step.cell);
    walk.clear();
    region_.AppendWalkFrom(step.from, walk);
    moves.insert(moves.end(), walk.rbegin(), walk.rend());
  };
  edge(win);
  std::vector<std::uint64_t> current = win.key;
  int presses = win.presses;
  while (presses > 0) {
    PressChoice best;
    const bool found = StepBackWalking(current, presses, best);
    if (stop_.stop_requested()) return;
    if (!found) throw std::logic_error("a stored state has no state before it");
    edge(best);
    current = best.key;
    presses = best.presses;
  }
}

TraceBack::Outcome TraceBack::Trace(const PressChoice& win, int presses,
                                    std::vector<KeyCode>& moves) {
  std::vector<std::uint64_t> current = win.key;
  try {
    if (walks_) {
      TraceWalks(win, moves);
      if (stop_.stop_requested()) {
        moves.clear();
        return Outcome::Stopped;
      }
      std::reverse(moves.begin(), moves.end());
      return Outcome::Traced;
    }
    moves.assign(1, KeyOf(win.move));
    for (int target = presses - 1; target >= 0; --target) {
      PressChoice best;
      const bool found = (stepsDirectly_ && StepBackDirectly(current, target, best)) ||
                         StepBack(current, target, false, best) ||
                         StepBack(current, target, true, best);
      if (stop_.stop_requested()) {
        moves.clear();
        return Outcome::Stopped;
      }
      if (!found) throw std::logic_error("a stored state has no state before it");
      moves.push_back(KeyOf(best.move));
      current = best.key;
    }
  } catch (const CodecFailure&) {
    moves.clear();
    return Outcome::CodecFailure;
  }
  std::reverse(moves.begin(), moves.end());
  return Outcome::Traced;
}

}  // namespace velmora::detail
