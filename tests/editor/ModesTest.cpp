// Play-test on the game's rules and stepping through the shortest solution: keys, the move
// counter, the win in the status bar, undo of moves, and the level as drawn kept throughout.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "EditorFixture.h"
#include "support/AsciiBoard.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/TileSheet.h"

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
  const SolutionSteps& steps = window->solutionViewer().steps();
  ASSERT_EQ(steps.moves, ParseMoves("RD"));
  EXPECT_EQ(steps.path, (std::vector<Cell>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_EQ(steps.pathEnds, (std::vector<std::size_t>{1, 5, 5}));
  EXPECT_EQ(shown(), level);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 0 of 2"));
  Key(Qt::Key_Right);
  EXPECT_EQ(shown(), After(level, "R"));
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 1 of 2, Right"));
  Key(Qt::Key_Right);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 2 of 2, Down, won"));
  Key(Qt::Key_Right);  // already at the end
  EXPECT_EQ(window->solutionViewer().step(), 2u);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(shown(), level);
  Key(Qt::Key_Escape);
  EXPECT_EQ(window->mode(), EditorWindow::Mode::Edit);
  EXPECT_EQ(window->document().board(), level);
}

TEST_F(Modes, TheSolutionSaysWhichPressesPushABlock) {
  // Right pushes the block into the water, then walks over it to the exit.
  const Board level = AsciiBoard({"#######", "#@$~.E#", "#######"});
  Load(level);
  WaitForVerdict();
  window->EnterSolutionMode();
  ASSERT_EQ(window->solutionViewer().steps().moves, ParseMoves("RRRR"));
  Key(Qt::Key_Right);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 1 of 4, push Right"));
  Key(Qt::Key_Right);
  EXPECT_EQ(window->modeText(), QStringLiteral("Solution: step 2 of 4, Right"));
}

TEST_F(Modes, PlayingTheSolutionStopsAtTheEnd) {
  const Board level = AsciiBoard({"#######", "#@....#", "####.##", "####E##", "#######"});
  Load(level);
  WaitForVerdict();
  window->EnterSolutionMode();
  ASSERT_EQ(window->solutionViewer().steps().moves, ParseMoves("RRRDD"));
  window->solutionViewer().SetSpeed(16);
  Key(Qt::Key_Space);
  EXPECT_TRUE(window->solutionViewer().playing());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->solutionViewer().playing(); }, 5000));
  EXPECT_EQ(window->solutionViewer().step(), 5u);
  EXPECT_EQ(shown(), After(level, "RRRDD"));
  // Played again from the end, it starts from the beginning.
  Key(Qt::Key_Space);
  EXPECT_LT(window->solutionViewer().step(), 5u);
  window->LeaveMode();
  EXPECT_FALSE(window->solutionViewer().playing());
}

TEST_F(Modes, TheSolutionToolBarIsShownOnlyWithTheSolution) {
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  auto* bar = window->findChild<QToolBar*>(QStringLiteral("solutionToolBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  window->EnterSolutionMode();
  EXPECT_TRUE(bar->isVisible());
  window->EnterPlayMode();
  EXPECT_FALSE(bar->isVisible());
  window->LeaveMode();
  EXPECT_FALSE(bar->isVisible());
}

// Going into play-test or the solution and back moves the board neither by a pixel nor to
// another zoom factor, whether the zoom is fixed or fits the window.
TEST_F(Modes, TheBoardStaysWhereItIsInEveryMode) {
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  for (const int zoom : {2, 0}) {
    SCOPED_TRACE(zoom);
    view().SetZoom(zoom);
    const auto where = [this] {
      QApplication::processEvents();
      return std::make_pair(view().mapTo(window.get(), view().CellRect({0, 0}).topLeft()),
                            view().scale());
    };
    const auto editing = where();
    window->EnterSolutionMode();
    ASSERT_EQ(window->mode(), EditorWindow::Mode::Solution);
    EXPECT_EQ(where(), editing) << "solution";
    window->EnterPlayMode();
    EXPECT_EQ(where(), editing) << "play-test";
    window->LeaveMode();
    EXPECT_EQ(where(), editing) << "editing again";
  }
}

// Play-test and the solution have a button back to editing, besides Escape.
TEST_F(Modes, AVisibleButtonLeadsBackToEditing) {
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  for (const auto enter : {&EditorWindow::EnterPlayMode, &EditorWindow::EnterSolutionMode}) {
    (window.get()->*enter)();
    ASSERT_NE(window->mode(), EditorWindow::Mode::Edit);
    QToolButton* back = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
      if (button->isVisible() && button->isEnabled() &&
          button->text().remove(QLatin1Char('&')) == QStringLiteral("Back to Editing")) {
        back = button;
      }
    }
    ASSERT_NE(back, nullptr) << "mode " << static_cast<int>(window->mode());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(window->mode(), EditorWindow::Mode::Edit);
  }
}

// The path's line ends at the figure and leaves its picture as the game draws it.
TEST_F(Modes, ThePathLeavesTheFigureInSight) {
  const Board level = AsciiBoard({"#######", "#@....#", "####.##", "####E##", "#######"});
  Load(level);
  WaitForVerdict();
  window->EnterSolutionMode();
  for (const int step : {0, 2, 4}) {
    SCOPED_TRACE(step);
    while (window->solutionViewer().step() < static_cast<std::size_t>(step)) Key(Qt::Key_Right);
    const Board& shown = window->solutionViewer().board();
    const Cell figure =
        window->solutionViewer().steps().path[window->solutionViewer().pathDone() - 1];
    ASSERT_EQ(shown(figure.x, figure.y), Player);
    const QRect cell = view().CellRect(figure);
    const QImage drawn = view().grab().toImage().convertToFormat(QImage::Format_RGB32).copy(cell);
    const QImage game = RenderBoard(shown, view().scale())
                            .convertToFormat(QImage::Format_RGB32)
                            .copy(QRect(QPoint(figure.x, figure.y) * cell.width(), cell.size()));
    EXPECT_EQ(drawn, game);
  }
}

// Every key that a mode handles is kept from the window's shortcuts, and no other key is: a
// shortcut on each key, added for the test, fires exactly for the keys the mode leaves alone.
TEST_F(Modes, TheKeysAModeHandlesAreKeptFromShortcutsAndNoOthers) {
  Load(AsciiBoard({"######", "#@...#", "#....#", "#...E#", "######"}));
  WaitForVerdict();
  using Mode = EditorWindow::Mode;
  const struct {
    Mode mode;
    Qt::Key key;
    bool handled;
  } cases[] = {
      {Mode::Edit, Qt::Key_E, true},         {Mode::Edit, Qt::Key_S, true},
      {Mode::Edit, Qt::Key_X, false},        {Mode::Edit, Qt::Key_Space, false},
      {Mode::Play, Qt::Key_Left, true},      {Mode::Play, Qt::Key_Up, true},
      {Mode::Play, Qt::Key_Right, true},     {Mode::Play, Qt::Key_Down, true},
      {Mode::Play, Qt::Key_R, true},         {Mode::Play, Qt::Key_Backspace, true},
      {Mode::Play, Qt::Key_X, false},        {Mode::Play, Qt::Key_Space, false},
      {Mode::Solution, Qt::Key_Left, true},  {Mode::Solution, Qt::Key_Right, true},
      {Mode::Solution, Qt::Key_Home, true},  {Mode::Solution, Qt::Key_End, true},
      {Mode::Solution, Qt::Key_Space, true}, {Mode::Solution, Qt::Key_Up, false},
      {Mode::Solution, Qt::Key_X, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " in mode " +
                 std::to_string(static_cast<int>(c.mode)));
    window->LeaveMode();
    if (c.mode == Mode::Play) window->EnterPlayMode();
    if (c.mode == Mode::Solution) window->EnterSolutionMode();
    ASSERT_EQ(window->mode(), c.mode);
    QAction probe(QStringLiteral("probe"));
    probe.setShortcut(QKeySequence(c.key));
    window->addAction(&probe);
    int fired = 0;
    QObject::connect(&probe, &QAction::triggered, [&fired] { ++fired; });
    Key(c.key);
    window->removeAction(&probe);
    EXPECT_EQ(fired, c.handled ? 0 : 1);
  }
  window->LeaveMode();
  EXPECT_EQ(window->document().undoStack().count(), 0);
}

// Tiles are chosen only while drawing: away from it the palette rests as the tile keys do.
TEST_F(Modes, ThePaletteChoosesNoTileAwayFromEditing) {
  Load(AsciiBoard({"#####", "#@.E#", "#####"}));
  WaitForVerdict();
  TilePalette& palette = window->tilePalette();
  palette.SetCurrent(Wall);
  for (const auto enter : {&EditorWindow::EnterPlayMode, &EditorWindow::EnterSolutionMode}) {
    (window.get()->*enter)();
    ASSERT_NE(window->mode(), EditorWindow::Mode::Edit);
    Type(QStringLiteral("$"));
    QTest::mouseClick(palette.button(Block), Qt::LeftButton);
    EXPECT_EQ(palette.current(), Wall) << "mode " << static_cast<int>(window->mode());
    window->LeaveMode();
  }
  QTest::mouseClick(palette.button(Block), Qt::LeftButton);
  EXPECT_EQ(palette.current(), Block);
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
