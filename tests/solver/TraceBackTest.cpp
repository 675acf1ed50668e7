// The trace-back on its own: it follows the stored states back to the start, and a failure in
// one of its steps, on any thread, comes back to the caller as the error it is, with the
// threads left ready for the next job.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "KeyCodec.h"
#include "MemoryLimit.h"
#include "Reachability.h"
#include "SearchRules.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "StateCodec.h"
#include "StateSet.h"
#include "TraceBack.h"
#include "WorkerPool.h"
#include "velmora/HeadlessRules.h"

namespace velmora {
namespace {

using detail::CodecFailure;
using detail::KeyCodec;
using detail::Position;
using detail::PressChoice;
using detail::TraceBack;
using test::Letters;
using test::SmallBoard;

// Passes everything to the packed codec, but fails to encode a board with the player at
// `failAt`, throwing `Failure`.
template <class Failure>
class FailingCodec final : public KeyCodec {
 public:
  FailingCodec(const KeyCodec& codec, Position failAt) : codec_(codec), failAt_(failAt) {}
  int words() const override { return codec_.words(); }
  int bits() const override { return codec_.bits(); }
  void Encode(const Board& board, Position position, std::uint64_t* key) const override {
    if (position == failAt_) throw Failure("the test's codec refuses this board");
    codec_.Encode(board, position, key);
  }
  void Decode(const std::uint64_t* key, Board& board, Position& position) const override {
    codec_.Decode(key, board, position);
  }
  std::size_t PositionCell(const std::uint64_t* key) const override {
    return codec_.PositionCell(key);
  }

 private:
  const KeyCodec& codec_;
  Position failAt_;
};

// A level that the player crosses with presses to the right, its stored states, the win from the
// last of them, and four threads to trace it back on.
class Corridor {
 public:
  explicit Corridor(const Board& board) : level(board), start(StartOf(board)) {
    detail::SearchRules rules;
    rules.board = level;
    Position at = start;
    for (int presses = 0;; ++presses) {
      std::vector<std::uint64_t> key(static_cast<std::size_t>(codec->words()));
      codec->Encode(rules.board, at, key.data());
      set.Insert(key.data(), presses);
      const Board before = rules.board;
      rules.Press(at, Direction::Right);
      if (rules.won) {
        win.Take(Board::Index(at.x, at.y), before, Direction::Right, key.data(), key.size());
        winPresses = presses;
        return;
      }
      at = rules.position();
    }
  }

  // Traces the win back through `traceCodec`, in place of the codec the states were stored with.
  TraceBack::Outcome Trace(const KeyCodec& traceCodec, std::vector<KeyCode>& moves) {
    TraceBack trace(level, start, traceCodec, set, reach, pool, {});
    return trace.Trace(win, winPresses, moves);
  }

  static Position StartOf(const Board& level) {
    HeadlessRules located;
    StartLevel(located, level);
    return Position{located.playerX, located.playerY};
  }

  Board level;
  Position start;
  std::unique_ptr<KeyCodec> codec = detail::MakeKeyCodec(level, start, false);
  detail::MemoryCount memory{std::size_t{64} << 20};
  detail::StateSet set{codec->words(), codec->bits(), 12, 1000, memory};
  PressChoice win;
  int winPresses = 0;
  detail::Reachability reach{level, start};
  detail::WorkerPool pool{4};
};

// With an arrow on the board, every step back is a pass over the stored states on all threads;
// without one, a step back tries the few boards that can come before, on the caller's thread.
struct Case {
  const char* name;
  std::initializer_list<std::string_view> rows;
};
const Case cases[] = {
    {"on every thread", {"@...E", "#####", "#>..."}},
    {"on the caller's thread", {"@...E"}},
};

TEST(TraceBackTest, FollowsTheStoredStatesBackToTheStart) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Corridor corridor(SmallBoard(c.rows));
    std::vector<KeyCode> moves;
    EXPECT_EQ(corridor.Trace(*corridor.codec, moves), TraceBack::Outcome::Traced);
    EXPECT_EQ(Letters(moves), "RRRR");
  }
}

TEST(TraceBackTest, ReportsAStateThatTheCodecCannotHoldAsACodecFailure) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Corridor corridor(SmallBoard(c.rows));
    const FailingCodec<CodecFailure> codec(*corridor.codec, Position{3, 0});
    std::vector<KeyCode> moves;
    EXPECT_EQ(corridor.Trace(codec, moves), TraceBack::Outcome::CodecFailure);
    EXPECT_TRUE(moves.empty());
  }
}

TEST(TraceBackTest, ThrowsAnyOtherFailureOnTheCallersThreadAndLeavesThePoolWorking) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Corridor corridor(SmallBoard(c.rows));
    const FailingCodec<std::runtime_error> codec(*corridor.codec, Position{2, 0});
    std::vector<KeyCode> moves;
    EXPECT_THROW(corridor.Trace(codec, moves), std::runtime_error);
    std::atomic<int> ran{0};
    corridor.pool.Run(4, [&](int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 4);
  }
}

TEST(JobFailureTest, KeepsTheFirstFailureOfAnyJobForTheCaller) {
  detail::WorkerPool pool(4);
  detail::JobFailure failure;
  std::atomic<int> finished{0};
  pool.Run(4, [&](int index) {
    try {
      if (index == 2) throw std::out_of_range("job 2");
      finished.fetch_add(1);
    } catch (...) {
      failure.Keep();
    }
  });
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(finished.load(), 3);
  EXPECT_THROW(failure.Rethrow(), std::out_of_range);
  detail::JobFailure none;
  EXPECT_NO_THROW(none.Rethrow());
}

}  // namespace
}  // namespace velmora
