// The exploration of whole state spaces: figures worked out by hand on tiny levels, and on random
// small levels against a plain enumeration of every state with its own pass for the lost ones.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SearchRules.h"
#include "SmallBoard.h"
#include "SolverFixtures.h"
#include "TouchProbe.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/StateSpace.h"

namespace velmora {
namespace {

using test::Letters;
using test::RandomLevel;
using test::SmallBoard;

constexpr std::array<KeyCode, 4> keys{KeyUp, KeyRight, KeyDown, KeyLeft};

struct SpaceCase {
  const char* name;
  std::vector<std::string_view> rows;
  std::uint64_t states;
  int depth;
  std::uint64_t winning;
  std::uint64_t exploredBeforeWin;
  int shortest;
  std::uint64_t lost;
  int firstLost;
  const char* lostMoves;
};

void PrintTo(const SpaceCase& c, std::ostream* out) { *out << c.name; }

class StateSpaceCaseTest : public testing::TestWithParam<SpaceCase> {};

TEST_P(StateSpaceCaseTest, GivesTheFiguresWorkedOutByHand) {
  const SpaceCase& c = GetParam();
  const Board level = SmallBoard(c.rows);
  const StateSpace space = ExploreStateSpace(level);
  ASSERT_EQ(space.outcome, ExploreOutcome::Complete) << space.reason;
  EXPECT_EQ(space.states, c.states);
  EXPECT_EQ(space.depth, c.depth);
  EXPECT_EQ(space.winning, c.winning);
  EXPECT_EQ(space.exploredBeforeWin, c.exploredBeforeWin);
  EXPECT_EQ(space.shortest, c.shortest);
  EXPECT_EQ(space.lost, c.lost);
  EXPECT_EQ(space.firstLost, c.firstLost);
  EXPECT_EQ(Letters(space.lostMoves), c.lostMoves);
  EXPECT_TRUE(space.reason.empty()) << space.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StateSpaceCaseTest,
    testing::Values(
        // Three cells to walk; the last one wins. Nothing is ever lost.
        SpaceCase{"Corridor", {"@..E"}, 3, 2, 1, 3, 3, 0, -1, ""},
        // Stepping back off the crumbling floor walls the way to the exit off: of the four
        // states, the one after "RL" is lost.
        SpaceCase{"CrumblingFloorCutsTheWay", {"@C.E"}, 4, 2, 1, 3, 3, 1, 2, "RL"},
        // Nothing reaches the exit: every state is lost, the start itself.
        SpaceCase{"ExitWalledOff", {"@..#E"}, 3, 2, 0, 0, -1, 3, 0, ""},
        // The block sinks only one way, and the row below leads to the exit too: five places
        // before the push and seven after, three of them next to the exit; the fourth state
        // found, after "RR", wins first.
        SpaceCase{"SinkOrWalkRound", {"@$~E", "...."}, 12, 4, 3, 4, 3, 0, -1, ""},
        // Bumping a hidden wall or a sealing block makes the wall it acted as already: no new
        // state.
        SpaceCase{"BumpsChangeNoState", {"@.E", "HS#"}, 2, 1, 1, 2, 2, 0, -1, ""}),
    [](const testing::TestParamInfo<SpaceCase>& param) { return std::string(param.param.name); });

// Every state, found the plain way: boards as strings in a map, the lost ones by repeating a
// pass over all of them until no state can be added to those that can still win.
struct Enumeration {
  std::size_t states = 0;
  int depth = 0;
  std::size_t winning = 0;
  std::size_t firstWin = 0;  // index + 1 of the first winning state found, or 0
  int shortest = -1;
  std::size_t lost = 0;
  int firstLost = -1;
  std::vector<bool> alive;
  std::map<std::string, std::size_t> index;
};

std::string StateKey(const HeadlessRules& game) {
  std::string key(game.board.cells.begin(), game.board.cells.end());
  key += static_cast<char>(game.playerX);
  key += static_cast<char>(game.playerY);
  return key;
}

std::optional<Enumeration> Enumerate(const Board& level, std::size_t most) {
  Enumeration e;
  std::vector<HeadlessRules> states(1);
  StartLevel(states[0], level);
  std::vector<int> depth{0};
  std::vector<std::array<std::size_t, 4>> next;
  std::vector<bool> wins;
  e.index[StateKey(states[0])] = 0;
  for (std::size_t at = 0; at < states.size(); ++at) {
    std::array<std::size_t, 4> to{};
    bool win = false;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      HeadlessRules game = states[at];
      game.wins = 0;
      game.HandleKeyDown(static_cast<std::int16_t>(keys[k]), 0);
      win = win || game.wins > 0;
      const auto [found, added] = e.index.emplace(StateKey(game), states.size());
      if (added) {
        if (states.size() >= most) return std::nullopt;
        states.push_back(game);
        depth.push_back(depth[at] + 1);
      }
      to[k] = found->second;
    }
    next.push_back(to);
    wins.push_back(win);
    if (win && e.firstWin == 0) {
      e.firstWin = at + 1;
      e.shortest = depth[at] + 1;
    }
    e.winning += win ? 1 : 0;
  }
  e.states = states.size();
  e.depth = depth.back();
  e.alive = wins;
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t s = 0; s < e.states; ++s) {
      if (e.alive[s]) continue;
      for (const std::size_t t : next[s]) {
        if (e.alive[t]) {
          e.alive[s] = true;
          grew = true;
          break;
        }
      }
    }
  }
  for (std::size_t s = 0; s < e.states; ++s) {
    if (e.alive[s]) continue;
    ++e.lost;
    if (e.firstLost < 0) e.firstLost = depth[s];
  }
  return e;
}

// Random small levels with hidden walls and sealing blocks made walls, which they act as, so
// that the plain enumeration counts the same states.
Board RandomLevelWithoutBumps(std::mt19937& random) {
  Board level = RandomLevel(random);
  for (TileCode& code : level.cells) {
    if (code == HiddenWall || code == SealingBlock) code = Wall;
  }
  return level;
}

std::string Play(const Board& level, const std::vector<KeyCode>& moves) {
  HeadlessRules game;
  StartLevel(game, level);
  PlayMoves(game, moves);
  return StateKey(game);
}

TEST(StateSpaceTest, AgreesWithAPlainEnumerationOnRandomLevels) {
  std::mt19937 random(20270301);
  int compared = 0;
  int withLost = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Board level = RandomLevelWithoutBumps(random);
    const std::optional<Enumeration> e = Enumerate(level, 20000);
    if (!e) continue;
    ++compared;
    ExploreOptions options;
    options.threads = 1;
    const StateSpace space = ExploreStateSpace(level, options);
    ASSERT_EQ(space.outcome, ExploreOutcome::Complete);
    EXPECT_EQ(space.states, e->states);
    EXPECT_EQ(space.depth, e->depth);
    EXPECT_EQ(space.winning, e->winning);
    EXPECT_EQ(space.exploredBeforeWin, e->firstWin);
    EXPECT_EQ(space.shortest, e->shortest);
    EXPECT_EQ(space.lost, e->lost);
    EXPECT_EQ(space.firstLost, e->firstLost);
    if (space.firstLost >= 0) {
      ++withLost;
      EXPECT_EQ(static_cast<int>(space.lostMoves.size()), space.firstLost);
      EXPECT_FALSE(e->alive[e->index.at(Play(level, space.lostMoves))]) << Letters(space.lostMoves);
    }
    // The breadth-first search of Solve counts the same states before its first win.
    SolveOptions reference;
    reference.engine = SearchEngine::BreadthFirst;
    const SolveResult solved = Solve(level, reference);
    if (solved.outcome == SolveOutcome::Solved) {
      EXPECT_EQ(space.exploredBeforeWin, solved.explored);
      EXPECT_EQ(space.shortest, static_cast<int>(solved.moves.size()));
    } else {
      EXPECT_EQ(space.states, solved.explored);
    }
    // Every thread count finds the same.
    options.threads = 3;
    const StateSpace threaded = ExploreStateSpace(level, options);
    EXPECT_EQ(threaded.states, space.states);
    EXPECT_EQ(threaded.lost, space.lost);
    EXPECT_EQ(threaded.lostMoves, space.lostMoves);
    EXPECT_EQ(threaded.exploredBeforeWin, space.exploredBeforeWin);
  }
  EXPECT_GT(compared, 80);
  EXPECT_GT(withLost, 10) << "too few random levels had a lost state to compare";
}

TEST(StateSpaceTest, ALimitGivesOnlyWhatWasFound) {
  // Many states, and none wins: the exit can only be reached through a block that never moves.
  const Board level = SmallBoard({"@.....", "..$...", "......$E", "...$..", "......"});
  const StateSpace all = ExploreStateSpace(level);
  ASSERT_EQ(all.outcome, ExploreOutcome::Complete);
  ASSERT_EQ(all.lost, all.states);
  ExploreOptions options;
  options.maxStates = static_cast<std::size_t>(all.states) - 1;
  const StateSpace cut = ExploreStateSpace(level, options);
  EXPECT_EQ(cut.outcome, ExploreOutcome::LimitReached);
  EXPECT_EQ(cut.states, options.maxStates);
  EXPECT_FALSE(cut.memoryExhausted);
  EXPECT_EQ(cut.lost, 0U) << "lost states are only counted in a complete exploration";
  EXPECT_EQ(cut.firstLost, -1);
  EXPECT_NE(cut.reason.find("limit of " + std::to_string(options.maxStates) + " states"),
            std::string::npos)
      << cut.reason;
  EXPECT_LT(cut.depth, all.depth);
  // A limit that holds every state does not stop it.
  options.maxStates = static_cast<std::size_t>(all.states);
  EXPECT_EQ(ExploreStateSpace(level, options).outcome, ExploreOutcome::Complete);

  ExploreOptions memory;
  memory.memoryLimit = std::size_t{64} << 10;
  const StateSpace small = ExploreStateSpace(level, memory);
  EXPECT_EQ(small.outcome, ExploreOutcome::LimitReached);
  EXPECT_TRUE(small.memoryExhausted);
  EXPECT_EQ(small.maxStates, ExploreStatesWithin(level, memory.memoryLimit));
  EXPECT_NE(small.reason.find("memory limit"), std::string::npos) << small.reason;
}

TEST(StateSpaceTest, StopsWhenAsked) {
  const Board level = SmallBoard({"@.....", "..$...", "......$E", "...$..", "......"});
  std::stop_source stop;
  ExploreOptions options;
  options.stop = stop.get_token();
  options.progress = [&](const SolveProgress&) { stop.request_stop(); };
  const StateSpace space = ExploreStateSpace(level, options);
  EXPECT_EQ(space.outcome, ExploreOutcome::Cancelled);
  EXPECT_FALSE(space.reason.empty());
}

TEST(StateSpaceTest, TellsWhichWatchedTilesSomePlayTouches) {
  // A ghost block behind a wall and a socket that only a block could meet, and no block can
  // reach it; the hidden wall and the sealing block are bumped from below the start and the
  // cell beside it.
  const Board level = SmallBoard({"@.E#G", "HS#O#"});
  ExploreOptions options;
  options.watch.set(HiddenWall).set(SealingBlock).set(GhostBlock).set(Socket).set(Exit);
  const StateSpace space = ExploreStateSpace(level, options);
  CodeSet expected;
  expected.set(HiddenWall).set(SealingBlock).set(Exit);
  EXPECT_EQ(space.touched, expected);
}

// The plain way to tell whether a press depends on a cell: some other code there makes it do
// something else.
bool OutcomeDependsOn(const HeadlessRules& game, KeyCode key, std::size_t cell) {
  HeadlessRules plain = game;
  plain.HandleKeyDown(static_cast<std::int16_t>(key), 0);
  for (const TileCode other : {Floor, Wall, Block, Water, Exit, ArrowLeft, Socket}) {
    if (other == game.board.cells[cell]) continue;
    HeadlessRules changed = game;
    changed.board.cells[cell] = other;
    changed.HandleKeyDown(static_cast<std::int16_t>(key), 0);
    Board expected = plain.board;
    expected.cells[cell] = other;
    if (changed.board != expected || changed.playerX != plain.playerX ||
        changed.playerY != plain.playerY || changed.wins != plain.wins) {
      return true;
    }
  }
  return false;
}

TEST(StateSpaceTest, APressReadsExactlyTheCellsItsOutcomeDependsOn) {
  std::mt19937 random(20270302);
  int reads = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    HeadlessRules game;
    StartLevel(game, RandomLevel(random));
    for (int press = 0; press < 12; ++press) {
      const KeyCode key = keys[random() % keys.size()];
      detail::SearchRules rules;
      rules.board = game.board;
      rules.playerX = game.playerX;
      rules.playerY = game.playerY;
      const std::size_t position = Board::Index(game.playerX, game.playerY);
      for (std::size_t cell = 0; cell < cellCount; ++cell) {
        if (cell == position) continue;
        const bool read = detail::PressReads(rules, key, cell);
        reads += read ? 1 : 0;
        ASSERT_EQ(read, OutcomeDependsOn(game, key, cell))
            << "cell " << cell << ", key " << MoveLetter(key) << ", press " << press;
      }
      game.HandleKeyDown(static_cast<std::int16_t>(key), 0);
    }
  }
  EXPECT_GT(reads, 1000);
}

TEST(StateSpaceTest, FindsTheNearestLostStateAsTheFullExplorationDoes) {
  std::mt19937 random(20270303);
  int found = 0;
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Board level = RandomLevelWithoutBumps(random);
    const StateSpace space = ExploreStateSpace(level);
    if (space.outcome != ExploreOutcome::Complete || space.states > 5000) continue;
    constexpr int within = 6;
    const LostStateSearch near = FindLostState(level, {}, within, SolveOptions{});
    if (space.firstLost >= 0 && space.firstLost <= within) {
      ++found;
      ASSERT_EQ(near.outcome, LostStateSearch::Outcome::Found);
      EXPECT_EQ(near.presses, space.firstLost);
      EXPECT_TRUE(near.fewest);
      EXPECT_EQ(static_cast<int>(near.moves.size()), near.presses);
      if (space.firstLost > 0) {
        // The state it names is lost: nothing from there wins.
        const std::optional<Enumeration> e = Enumerate(level, 20000);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->alive[e->index.at(Play(level, near.moves))]) << Letters(near.moves);
      }
    } else {
      EXPECT_EQ(near.outcome, LostStateSearch::Outcome::NoneWithin);
    }
  }
  EXPECT_GT(found, 10);
}

}  // namespace
}  // namespace velmora
