// Play-test on the game's rules and stepping through the shortest solution: keys, the move
// counter, the win in the status bar, undo of moves, and the level as drawn kept throughout.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/AsciiBoard.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"

namespace velmora::editor::test {
namespace {

using velmora::test::AsciiBoard;

class Modes : public EditorTest {
 protected:
  void Load(const Board& board) {
    window->document().Reset(board, {}, QString(), LevelFormat::LevelFile, {});
  }
  const Board& shown() { return view().board(); }
};

// The board after pressing `moves` from the start, as the game plays them.
Board After(const Board& level, const char* moves) {
  HeadlessRules rules;
  StartLevel(rules, level);
  PlayMoves(rules, ParseMoves(moves));
  return rules.board;
}

TEST_F(Modes, PlayTestMovesCountsWinsUndoesRestartsAndLeavesTheLevelAsDrawn) {
  const Board level = AsciiBoard({"#####", "#@$.#", "#.~.#", "#..E#", "#####"});
  Load(level);
  window->EnterPlayMode();
  ASSERT_EQ(window->mode(), EditorWindow::Mode::Play);
  EXPECT_EQ(window->modeText(), QStringLiteral("Play-test: 0 moves"));

  Key(Qt::Key_Right);
  EXPECT_EQ(shown(), After(level, "R"));
  EXPECT_EQ(window->modeText(), QStringLiteral("Play-test: 1 move"));
  Key(Qt::Key_Down);  // into the water: refused, still a key press
  Key(Qt::Key_Left);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(shown(), After(level, "RDLDDRR"));
  EXPECT_EQ(window->modeText(), QStringLiteral("Play-test: You have won this level! (7 moves)"));
  EXPECT_FALSE(QApplication::activeModalWidget()) << "the win is not a modal box";

  // Undo by Ctrl+Z and by Backspace, one key press each.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shown(), After(level, "RDLDDR"));
  EXPECT_EQ(window->modeText(), QStringLiteral("Play-test: 6 moves"));
  Key(Qt::Key_Backspace);
  EXPECT_EQ(shown(), After(level, "RDLDD"));

  Key(Qt::Key_R);
  EXPECT_EQ(shown(), level);
  EXPECT_EQ(window->modeText(), QStringLiteral("Play-test: 0 moves"));
  Key(Qt::Key_Backspace);  // the restart is undone too
  EXPECT_EQ(shown(), After(level, "RDLDD"));

  // Palette keys and clicks do nothing here.
  Type(QStringLiteral("#"));
  Click({3, 3});
  EXPECT_EQ(window->document().board(), level);

  Key(Qt::Key_Escape);
  EXPECT_EQ(window->mode(), EditorWindow::Mode::Edit);
  EXPECT_EQ(shown(), level);
  EXPECT_EQ(window->document().board(), level);
  EXPECT_EQ(window->document().undoStack().count(), 0);
  EXPECT_TRUE(window->modeText().isEmpty());
}

TEST_F(Modes, TheSolutionStepsThroughTheBoardsAndDrawsThePath) {
  // The arrows carry the player right and two cells down in one press: the path has every cell.
  const Board level = AsciiBoard({"#####", "#@>v#", "#..v#", "#...#", "#..E#", "#####"});
  Load(level);
  WaitForVerdict();
  ASSERT_EQ(window->verdictText(), QStringLiteral("Solvable in 2 key presses"));
  window->EnterSolutionMode();
  ASSERT_EQ(window->mode(), EditorWindow::Mode::Solution);
  const SolutionSteps& steps = window->solutionSteps();
  ASSERT_EQ(steps.moves, ParseMoves("RD"));
  EXPECT_EQ(steps.path, (std::vector<Cell>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_EQ(steps.pathEnds, (std::vector<std::size_t>{1, 5, 5}));
  EXPECT_EQ(shown(), level);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 0 of 2"));
  Key(Qt::Key_Right);
  EXPECT_EQ(shown(), After(level, "R"));
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 1 of 2, pressed R"));
  Key(Qt::Key_Right);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 2 of 2, pressed D, won"));
  Key(Qt::Key_Right);  // already at the end
  EXPECT_EQ(window->solutionStep(), 2u);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(shown(), level);
  Key(Qt::Key_Escape);
  EXPECT_EQ(window->mode(), EditorWindow::Mode::Edit);
  EXPECT_EQ(window->document().board(), level);
}

TEST_F(Modes, PlayingTheSolutionStopsAtTheEnd) {
  const Board level = AsciiBoard({"#######", "#@....#", "####.##", "####E##", "#######"});
  Load(level);
  WaitForVerdict();
  window->EnterSolutionMode();
  ASSERT_EQ(window->solutionSteps().moves, ParseMoves("RRRDD"));
  window->SetSolutionSpeed(16);
  Key(Qt::Key_Space);
  EXPECT_TRUE(window->solutionPlaying());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->solutionPlaying(); }, 5000));
  EXPECT_EQ(window->solutionStep(), 5u);
  EXPECT_EQ(shown(), After(level, "RRRDD"));
  // Played again from the end, it starts from the beginning.
  Key(Qt::Key_Space);
  EXPECT_LT(window->solutionStep(), 5u);
  window->LeaveMode();
  EXPECT_FALSE(window->solutionPlaying());
}

TEST_F(Modes, ShowSolutionNeedsASolvedVerdict) {
  Load(AsciiBoard({"#####", "#@.##", "#####"}));  // no exit
  WaitForVerdict();
  EXPECT_TRUE(window->verdictText().startsWith(QStringLiteral("No solution: ")));
  window->EnterSolutionMode();
  EXPECT_EQ(window->mode(), EditorWindow::Mode::Edit);
}

}  // namespace
}  // namespace velmora::editor::test
