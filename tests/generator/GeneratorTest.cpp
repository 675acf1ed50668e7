// The level generator: the same level for the same seed and options on any thread count, levels
// proved solvable with their shortest solution, the kinds asked for on the board and needed, no
// pockets or decoration, and clear refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/AsciiBoard.h"
#include "velmora/Generator.h"
#include "velmora/HeadlessRules.h"
#include "velmora/TileTable.h"

namespace velmora {
namespace {

// Runs the level generator on small requests and checks what it returns by independent means.
// Requests start from one shared set of options, which each test changes where it needs to. A made
// level is replayed press by press in the headless rules, solved again with a larger state budget,
// flood filled for pockets, and solved once more with a kind taken out. Other tests cover a run
// stopped from its progress callback, a search that finds nothing, the notes, and requests turned
// down before any search.
CodeSet Kinds(std::string_view characters) {
  CodeSet kinds;
  for (const char c : characters) kinds.set(*TileForCharacter(static_cast<unsigned char>(c)));
  return kinds;
}

// The notes test spells these figures out in its expected command line, so a change here has to be
// made there too.
GenerateOptions Small(std::string_view kinds, std::uint64_t seed = 7) {
  GenerateOptions options;
  options.seed = seed;
  options.kinds = Kinds(kinds);
  options.width = 7;
  options.height = 5;
  options.tries = 40;
  options.maxStates = 20000;
  options.memoryLimit = std::size_t{256} << 20;
  return options;
}

TEST(GeneratorTest, TheSameSeedAndOptionsMakeTheSameLevelOnAnyThreadCount) {
  // The run on one thread is the reference that the later runs are held against.
  GenerateOptions options = Small("$~");
  options.threads = 1;
  const Generated one = Generate(options);
  ASSERT_EQ(one.outcome, GenerateOutcome::Made) << one.reason;
  // The 1 repeats the reference run, so state left over from an earlier call would show up as well
  // as an effect of the thread count.
  for (const int threads : {1, 3, 8}) {
    options.threads = threads;
    const Generated again = Generate(options);
    EXPECT_EQ(again.board, one.board) << threads << " threads";
    EXPECT_EQ(again.solution, one.solution) << threads << " threads";
    // Both sides are formatted with the same options, so a difference can only come from the
    // results, such as the score quoted in the notes.
    EXPECT_EQ(FormatLevelText(again.board, GeneratedNotes(again, options)),
              FormatLevelText(one.board, GeneratedNotes(one, options)));
  }
  // Another seed makes another level.
  int different = 0;
  for (const std::uint64_t seed : {8U, 9U, 10U}) {
    options.seed = seed;
    different += Generate(options).board != one.board ? 1 : 0;
  }
  // One of the three seeds may happen on the same board without failing the test.
  EXPECT_GE(different, 2);
}

// Plays the solution as the game would: its last press, and only that one, shows the win.
void ExpectWinsOnLastPress(const Board& level, const std::vector<KeyCode>& moves) {
  HeadlessRules game;
  StartLevel(game, level);
  // A fatal assertion leaves only this helper, and the calling test goes on with its other checks.
  ASSERT_FALSE(moves.empty());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    game.HandleKeyDown(static_cast<std::int16_t>(moves[i]), 0);
    // For a solution of three presses the win count has to read 0, 0, 1.
    ASSERT_EQ(game.wins, i + 1 == moves.size() ? 1 : 0) << "after press " << i + 1;
  }
}

// Gives -1 for every outcome but Solved, running out of states included. No real press count is
// negative, so -1 differs from the length of any solution. The budget is ten times the one in
// Small.
int ShortestPresses(const Board& board) {
  SolveOptions options;
  options.maxStates = 200000;
  options.threads = 1;
  const SolveResult result = Solve(board, options);
  return result.outcome == SolveOutcome::Solved ? static_cast<int>(result.moves.size()) : -1;
}

// Every floor cell can be reached from the player's, through anything but wall.
bool HasNoPockets(const Board& board) {
  std::array<bool, cellCount> reached{};
  std::vector<std::size_t> open;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    // Without a player nothing is reached, and any floor cell then fails the check.
    if (board.cells[cell] == Player) open.push_back(cell), reached[cell] = true;
  }
  while (!open.empty()) {
    const std::size_t cell = open.back();
    open.pop_back();
    const int x = static_cast<int>(cell % boardSize), y = static_cast<int>(cell / boardSize);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      // The range test comes before the index is formed: a step left from column 0 gives x = -1,
      // which is no cell.
      if (!OnBoard(x + dx, y + dy)) continue;
      const std::size_t next = Board::Index(x + dx, y + dy);
      if (reached[next] || board.cells[next] == Wall) continue;
      // Marking a cell when it is pushed, not when it is popped, puts it on the stack at most
      // once.
      reached[next] = true;
      open.push_back(next);
    }
  }
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    // Only floor is judged; another tile shut in by walls does not count as a pocket here.
    if (board.cells[cell] == Floor && !reached[cell]) return false;
  }
  return true;
}

// The defaults keep the 7x5 room of Small but allow 120 tries instead of 40.
struct KindsCase {
  const char* kinds;
  int width = 7;
  int height = 5;
  int tries = 120;
};

// GoogleTest finds this by argument-dependent lookup and prints the characters instead of the raw
// bytes of the struct.
void PrintTo(const KindsCase& c, std::ostream* out) { *out << c.kinds; }

class GeneratorKindsTest : public testing::TestWithParam<KindsCase> {};

TEST_P(GeneratorKindsTest, MakesASolvableLevelThatNeedsEveryKindAskedFor) {
  GenerateOptions options = Small(GetParam().kinds);
  options.width = GetParam().width;
  options.height = GetParam().height;
  options.tries = GetParam().tries;
  const Generated level = Generate(options);
  ASSERT_EQ(level.outcome, GenerateOutcome::Made) << level.reason;
  // The trace lasts to the end of the test, so a failure inside the helpers shows the board too.
  SCOPED_TRACE(test::AsciiText(level.board));
  ExpectWinsOnLastPress(level.board, level.solution);
  const int presses = static_cast<int>(level.solution.size());
  EXPECT_EQ(ShortestPresses(level.board), presses) << "the solution is a shortest one";
  EXPECT_EQ(level.figures.presses, presses);
  EXPECT_EQ(level.score, DifficultyScore(level.figures));
  EXPECT_TRUE(HasNoPockets(level.board));
  EXPECT_TRUE(level.rating.untouched.none()) << "no decoration";

  // Only the kinds asked for, and each is needed: floor or wall in its place changes whether
  // or how soon the level is won.
  CodeSet expected = options.kinds;
  // The exit is on the board without being asked for: "$~" has to give exactly Block, Water and
  // Exit.
  expected.set(Exit);
  EXPECT_EQ(KindsOnBoard(level.board), expected);
  for (const char c : std::string_view(GetParam().kinds)) {
    const TileCode code = *TileForCharacter(static_cast<unsigned char>(c));
    bool changes = false;
    // A tile may act just like one of the two, so a difference with either is enough.
    for (const TileCode instead : {Floor, Wall}) {
      Board variant = level.board;
      // All cells of the kind go at once, so this asks whether the kind is needed, not each single
      // piece.
      std::replace(variant.cells.begin(), variant.cells.end(), code, instead);
      // A variant that can no longer be solved gives -1 and counts as changed.
      changes = changes || ShortestPresses(variant) != presses;
    }
    EXPECT_TRUE(changes) << TileName(code) << " is not needed";
  }
}

// A block has to be pushed into a socket where nothing else can take it away; that takes a
// larger room to come about.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneratorKindsTest,
                         testing::Values(KindsCase{"$~"}, KindsCase{"$O", 10, 8, 300},
                                         KindsCase{"C"}, KindsCase{"G"}, KindsCase{">"},
                                         KindsCase{"$"}, KindsCase{"I"}));

TEST(GeneratorTest, AStopRequestEndsItWithTheBestSoFar) {
  GenerateOptions options = Small("$~");
  options.tries = 400;
  std::stop_source stop;
  options.stop = stop.get_token();
  int rounds = 0;
  options.progress = [&](const GenerateProgress& progress) {
    ++rounds;
    // The stop waits until a best level exists, so the cut-short run has a board and a solution to
    // check.
    if (progress.bestPresses >= 0) stop.request_stop();
  };
  const Generated level = Generate(options);
  ASSERT_EQ(level.outcome, GenerateOutcome::CutShort) << level.reason;
  EXPECT_LT(level.tries, options.tries);
  // Progress is reported once per 8 tries: a stop in the third round leaves 24 tries.
  EXPECT_EQ(level.tries, 8 * rounds);
  ExpectWinsOnLastPress(level.board, level.solution);
  const LevelTextNotes notes = GeneratedNotes(level, options);
  EXPECT_NE(notes.comments[1].find("Cut short after"), std::string::npos) << notes.comments[1];
}

TEST(GeneratorTest, SaysWhenNoCandidateMetTheRequest) {
  // A bare room with the player and the exit, too small for the presses asked for.
  GenerateOptions options = Small("");
  options.width = 4;
  options.height = 4;
  // Generate throws on a request it refuses, so this one has to pass that check and fail in the
  // search itself.
  options.minPresses = 300;
  options.tries = 16;
  const Generated level = Generate(options);
  EXPECT_EQ(level.outcome, GenerateOutcome::NotMet);
  EXPECT_NE(level.reason.find("no level of 300 presses or more was found in 16 tries in a 4x4 "
                              "room"),
            std::string::npos)
      << level.reason;
}

TEST(GeneratorTest, TheNotesTellHowToMakeItAgain) {
  const GenerateOptions options = Small("$~");
  const Generated level = Generate(options);
  const LevelTextNotes notes = GeneratedNotes(level, options);
  EXPECT_EQ(notes.title, "Generated, seed 7");
  // The whole line is compared, which fixes the order of the options and keeps the thread count
  // and memory limit out of it.
  EXPECT_EQ(notes.comments[0],
            "Made by: velmora-level generate OUT.txt --seed 7 --tiles Block,Water --room 7x5 "
            "--min-presses 0 --tries 40 --max-states 20000");
  EXPECT_EQ(notes.solution, MarkedMoves(level.board, level.solution));
  EXPECT_NE(notes.comments[2].find("Rating: score " + std::to_string(level.score) + "; "),
            std::string::npos)
      << notes.comments[2];
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores; the last field is only a fragment of the expected reason.
struct Refusal {
  const char* name;
  GenerateOptions options;
  const char* says;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class GeneratorRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(GeneratorRefusalTest, RefusesARequestItCannotMeet) {
  const Refusal& refusal = GetParam();
  const std::optional<std::string> reason = RefuseRequest(refusal.options);
  // Has to be fatal, since the reason is dereferenced next.
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find(refusal.says), std::string::npos) << *reason;
  EXPECT_THROW(Generate(refusal.options), std::invalid_argument);
}

// Starts from a request for blocks and water, so each case differs from it only in what its lambda
// sets.
GenerateOptions With(const std::function<void(GenerateOptions&)>& change) {
  GenerateOptions options = Small("$~");
  change(options);
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, GeneratorRefusalTest,
    testing::Values(
        Refusal{"TooNarrow", With([](GenerateOptions& o) { o.width = 2; }), "does not fit"},
        Refusal{"TooWide", With([](GenerateOptions& o) { o.width = 15; }), "does not fit"},
        Refusal{"Floor", With([](GenerateOptions& o) { o.kinds.set(Floor); }), "not Floor"},
        Refusal{"Player", With([](GenerateOptions& o) { o.kinds.set(Player); }), "not Player"},
        Refusal{"WaterWithoutBlocks", With([](GenerateOptions& o) { o.kinds = Kinds("~"); }),
                "Water plays a part only where a block is pushed into it"},
        Refusal{"TooManyKinds", With([](GenerateOptions& o) {
                  o.width = 3;
                  o.height = 3;
                  o.kinds = Kinds("$~CG");
                }),
                "too small for 4 tile kinds"},
        Refusal{"MorePressesThanStates", With([](GenerateOptions& o) {
                  o.width = 3;
                  o.height = 3;
                  // A shortest solution never passes the same state twice, so the number of states
                  // bounds its presses.
                  o.minPresses = 500000;
                }),
                "it has fewer states than that"},
        Refusal{"NoTries", With([](GenerateOptions& o) { o.tries = 0; }), "at least one try"},
        Refusal{"StatesBeyondTheMemory", With([](GenerateOptions& o) {
                  o.maxStates = 1000000;
                  // 64 MiB shared among 1000000 states leaves about 67 bytes for each.
                  o.memoryLimit = std::size_t{64} << 20;
                }),
                "cannot fit in 64 MiB"}),
    [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace velmora
