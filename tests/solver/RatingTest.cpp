// The rating of a level: the figures of a play, the score made from them, and which tile kinds
// the shortest solution and other plays touch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SmallBoard.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/Rating.h"
#include "velmora/TileTable.h"

namespace velmora {
namespace {

using test::SmallBoard;

// A set of kinds by their level-text characters, e.g. "$~E".
CodeSet Kinds(std::string_view characters) {
  CodeSet kinds;
  for (const char c : characters) kinds.set(*TileForCharacter(static_cast<unsigned char>(c)));
  return kinds;
}

std::string Characters(const CodeSet& kinds) {
  std::string text;
  for (const TileInfo& tile : tileTable) {
    if (kinds.test(tile.code)) text += tile.character;
  }
  return text;
}

struct PlayCase {
  const char* name;
  std::vector<std::string_view> rows;
  const char* moves;
  int pushes;
  int blocksMoved;
  const char* touched;
  int firstWin;
};

void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.name; }

class PlayFiguresTest : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayFiguresTest, CountsPushesBlocksAndTouchedKinds) {
  const PlayCase& c = GetParam();
  const PlayFigures figures = MeasurePlay(SmallBoard(c.rows), ParseMoves(c.moves));
  EXPECT_EQ(figures.presses, static_cast<int>(ParseMoves(c.moves).size()));
  EXPECT_EQ(figures.pushes, c.pushes);
  EXPECT_EQ(figures.blocksMoved, c.blocksMoved);
  EXPECT_EQ(Characters(figures.touched), c.touched);
  EXPECT_EQ(figures.firstWin, c.firstWin);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, PlayFiguresTest,
    testing::Values(
        PlayCase{"OneBlockSunk", {"@$~E"}, "RRR", 1, 1, "$~E", 3},
        // The same block pushed twice is one block.
        PlayCase{"OneBlockPushedTwice", {"@$.~E"}, "RRRR", 2, 1, "$~E", 4},
        PlayCase{"TwoBlocksSunk", {"@$~$~E"}, "RRRRR", 2, 2, "$~E", 5},
        // A block that locks into a socket is gone; the next push moves another one.
        PlayCase{"SocketThenWater", {"@$O", ".$~E"}, "RLDRRR", 2, 2, "$~EO", 6},
        // A bump into an invisible wall reads it; a walk past it does not.
        PlayCase{"BumpAnInvisibleWall", {"@I", ".E"}, "RDR", 0, 0, "EI", 3},
        PlayCase{"WalkPastAnInvisibleWall", {"@.", "IE"}, "RD", 0, 0, "E", 2},
        // The ride reads the arrow; the ghost block is walked through; the win came early.
        PlayCase{"RideAndGhost", {"@>.GE"}, "RRRL", 0, 0, "EG>", 3}),
    [](const testing::TestParamInfo<PlayCase>& param) { return std::string(param.param.name); });

TEST(RatingTest, TheScoreWeighsPushesBlocksAndKinds) {
  PlayFigures figures;
  figures.presses = 30;
  figures.pushes = 4;
  figures.blocksMoved = 2;
  figures.touched = Kinds("$~E>C");
  // 30 + 2 * 4 + 5 * 2 + 3 * 3: water, arrow and crumbling floor; blocks and the exit are
  // not counted as kinds.
  EXPECT_EQ(DifficultyScore(figures), 57);
}

TEST(RatingTest, MovedBlockMeansABlockLeftItsCell) {
  const Board before = SmallBoard({"@$~"});
  EXPECT_TRUE(MovedBlock(before, SmallBoard({".@."})));
  EXPECT_TRUE(MovedBlock(before, SmallBoard({".@$"})));
  EXPECT_FALSE(MovedBlock(before, SmallBoard({".$~"})));
}

// On the rules' own presses: moved on, ridden away, sunk or locked in a socket is a push; a walk
// or a block that cannot move is none.
TEST(RatingTest, MovedBlockOnThePressesOfTheRules) {
  const struct {
    const char* level;
    bool pushed;
  } cases[] = {{"@$.", true},  {"@$~", true},  {"@$O", true},
               {"@$>.", true}, {"@.$", false}, {"@$#", false}};
  for (const auto& c : cases) {
    HeadlessRules game;
    StartLevel(game, SmallBoard({c.level}));
    const Board before = game.board;
    PlayMoves(game, {KeyRight});
    EXPECT_EQ(MovedBlock(before, game.board), c.pushed) << c.level;
  }
}

TEST(RatingTest, TellsRedHerringsFromDecoration) {
  // The shortest solution walks right to the exit. The ghost block below the start can be
  // walked into but never needs to be: a red herring. The socket is walled in: decoration.
  const Board level = SmallBoard({"@..E", "G###", "##O#"});
  const Rating rating = RateLevel(level);
  ASSERT_EQ(rating.solve.outcome, SolveOutcome::Solved);
  EXPECT_EQ(Characters(rating.kinds), "EGO");
  EXPECT_EQ(Characters(rating.solution.touched), "E");
  EXPECT_EQ(Characters(rating.redHerrings), "G");
  EXPECT_EQ(Characters(rating.untouched), "O");
  EXPECT_EQ(rating.space.outcome, ExploreOutcome::Complete);
  EXPECT_FALSE(rating.nearLost);
  EXPECT_EQ(rating.score, 3);
}

TEST(RatingTest, AnExplorationCutShortLooksForALostStateNearTheStart) {
  // A room whose states are many more than the limit. The one block must go right into the
  // water before the exit; pushed left at once, it stands against the wall for good.
  const Board level =
      SmallBoard({"#..........#", "#.$@......~E", "#..........#", "#...........", "#..........."});
  SolveOptions options;
  options.maxStates = 600;
  const Rating rating = RateLevel(level, options);
  ASSERT_EQ(rating.solve.outcome, SolveOutcome::Solved) << rating.solve.reason;
  EXPECT_EQ(rating.space.outcome, ExploreOutcome::LimitReached);
  ASSERT_TRUE(rating.nearLost);
  EXPECT_EQ(rating.nearLost->outcome, LostStateSearch::Outcome::Found);
  EXPECT_EQ(rating.nearLost->presses, 1);
  EXPECT_EQ(rating.nearLost->moves, std::vector<KeyCode>{KeyLeft});
  EXPECT_TRUE(rating.nearLost->fewest);
}

}  // namespace
}  // namespace velmora
