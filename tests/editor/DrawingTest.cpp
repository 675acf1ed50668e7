// Drawing with the mouse and the palette keys: brush strokes, the right-button eraser, rectangle,
// flood fill, pick, and undo and redo of each as one step.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QListWidget>
#include <QToolButton>

#include "EditorFixture.h"
#include "LookAlikes.h"
#include "support/AsciiBoard.h"
#include "support/ModalDriver.h"
#include "velmora/TileTable.h"

namespace velmora::editor::test {
namespace {

using velmora::test::AsciiBoard;
using velmora::test::ModalDriver;

// Sends keys and mouse events to the view of a real editor window, then compares the document's
// board, its undo stack and the texts that the window shows. A key chooses the tile or the tool,
// and the mouse events after it draw with them. The fixture first resets the document to an empty
// board, so the expected boards can be drawn in full and the undo counts start from 0. Tile and
// tool belong to the window and not to the document: a later Reset leaves them as they were.
Board Empty() { return Board{}; }

class Drawing : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Needs the window that the base SetUp has just made, so the base call comes first.
    window->document().Reset(Empty(), {}, QString(), LevelFormat::LevelFile, {});
  }
  const Board& board() { return window->document().board(); }
  // count() of a QUndoStack still includes steps that were undone and can be redone, so the tests
  // check it before they call undo().
  QUndoStack& undo() { return window->document().undoStack(); }
};

TEST_F(Drawing, EveryTileCharacterSelectsItsTileAndLettersWorkWithoutShift) {
  for (const TileInfo& tile : tileTable) {
    SCOPED_TRACE(tile.character);
    Type(QString(QLatin1Char(tile.character)));
    EXPECT_EQ(window->tilePalette().current(), tile.code);
  }
  // These letters are typed in lower case, as they come from a keyboard without Shift.
  const struct {
    char typed;
    TileCode code;
  } lower[] = {{'e', Exit},       {'s', SealingBlock},   {'g', GhostBlock}, {'i', InvisibleWall},
               {'h', HiddenWall}, {'c', CrumblingFloor}, {'o', Socket},     {'v', ArrowDown}};
  for (const auto& c : lower) {
    SCOPED_TRACE(c.typed);
    Type(QString(QLatin1Char(c.typed)));
    EXPECT_EQ(window->tilePalette().current(), c.code);
  }
  EXPECT_TRUE(undo().count() == 0) << "choosing a tile is not an edit";
}

TEST_F(Drawing, AStrokeIsOneStepWithoutGapsAndTheRightButtonPaintsFloor) {
  Type(QStringLiteral("#"));
  // A fast drag: the mouse is seen only at three cells, the stroke covers the line between.
  Drag({{1, 1}, {5, 1}, {5, 4}});
  EXPECT_EQ(board(), AsciiBoard({"", ".#####", ".....#", ".....#", ".....#"}));
  EXPECT_EQ(undo().count(), 1);

  // Clears (3, 1), (4, 1) and (5, 1), the corner of the stroke included; of row 1 only (1, 1) and
  // (2, 1) stay walls.
  Drag({{3, 1}, {5, 1}}, Qt::RightButton);
  EXPECT_EQ(board(), AsciiBoard({"", ".##...", ".....#", ".....#", ".....#"}));
  EXPECT_EQ(undo().count(), 2);

  undo().undo();
  EXPECT_EQ(board(), AsciiBoard({"", ".#####", ".....#", ".....#", ".....#"}));
  undo().undo();
  EXPECT_EQ(board(), Empty());
  undo().redo();
  undo().redo();
  EXPECT_EQ(board(), AsciiBoard({"", ".##...", ".....#", ".....#", ".....#"}));
}

TEST_F(Drawing, ClickingWithTheSameTileIsNoStep) {
  // The empty board is floor already, so the click would change nothing and must leave no step on
  // the stack.
  Type(QStringLiteral("."));
  Click({4, 4});
  EXPECT_EQ(undo().count(), 0);
}

TEST_F(Drawing, RectangleFloodFillAndPick) {
  Type(QStringLiteral("~"));
  Key(Qt::Key_R);
  EXPECT_EQ(window->tool(), EditorWindow::Tool::Rectangle);
  // The rectangle spans the first and the last cell of the drag, (4, 3) and (1, 1): columns 1 to
  // 4, rows 1 to 3. The stop at (3, 3) must neither fix its size nor add a step.
  Drag({{4, 3}, {3, 3}, {1, 1}});
  EXPECT_EQ(board(), AsciiBoard({"", ".~~~~", ".~~~~", ".~~~~"}));
  EXPECT_EQ(undo().count(), 1);

  Type(QStringLiteral("E"));
  Key(Qt::Key_F);
  // Starts inside the water, so the 12 joined water cells change and the floor around them stays.
  Click({2, 2});
  EXPECT_EQ(board(), AsciiBoard({"", ".EEEE", ".EEEE", ".EEEE"}));
  Click({0, 0}, Qt::RightButton);  // floor onto floor: nothing
  EXPECT_EQ(undo().count(), 2);

  Type(QStringLiteral("#"));
  Key(Qt::Key_K);
  // The cell holds an exit while the wall is the chosen tile, so the palette must change from one
  // to the other.
  Click({3, 3});
  EXPECT_EQ(window->tilePalette().current(), Exit);
  EXPECT_EQ(window->tool(), EditorWindow::Tool::Fill) << "pick goes back to the tool before it";
  EXPECT_EQ(undo().count(), 2) << "picking is not an edit";

  // Takes back the flood fill, which is still the last step because picking added none.
  undo().undo();
  EXPECT_EQ(board(), AsciiBoard({"", ".~~~~", ".~~~~", ".~~~~"}));
}

// Painting the player moves the figure, by any tool, and a drag takes it along; the old cell
// becomes what the figure stood on. Ctrl places a second player, which the game takes as a wall
// and the warnings say so in one line.
TEST_F(Drawing, PaintingThePlayerMovesTheFigureAndCtrlPlacesAnother) {
  window->document().Reset(AsciiBoard({"#######", "#@....#", "#.....#", "#....E#", "#######"}), {},
                           QString(), LevelFormat::LevelFile, {});
  Type(QStringLiteral("@"));
  Click({4, 2});
  EXPECT_EQ(board(), AsciiBoard({"#######", "#.....#", "#...@.#", "#....E#", "#######"}));
  EXPECT_EQ(undo().count(), 1);
  // The figure goes along from (4, 2) by way of (2, 2) to (2, 3), and no copy of it stays behind
  // on the way.
  Drag({{4, 2}, {2, 2}, {2, 3}});
  EXPECT_EQ(board(), AsciiBoard({"#######", "#.....#", "#.....#", "#.@..E#", "#######"}));
  EXPECT_EQ(undo().count(), 2) << "a drag of the figure is one step";
  // With the player chosen, these tools move the figure as the brush does: no rectangle and no
  // filled region appears. The undo puts it back at (2, 3) for the next pass and for the Ctrl
  // click after the loop.
  for (const Qt::Key tool : {Qt::Key_R, Qt::Key_F}) {
    Key(tool);
    Click({5, 1});
    EXPECT_EQ(board(), AsciiBoard({"#######", "#....@#", "#.....#", "#....E#", "#######"}));
    undo().undo();
  }
  Key(Qt::Key_B);

  // The new figure stands in column 1, left of the one in column 2, so the game would start with
  // the new one. The warning therefore names the older one at (2, 3) as the obstacle.
  Click({1, 1}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(board(), AsciiBoard({"#######", "#@....#", "#.....#", "#.@..E#", "#######"}));
  QStringList warnings;
  for (int i = 0; i < window->checksList().count(); ++i)
    warnings << window->checksList().item(i)->text();
  EXPECT_EQ(warnings, QStringList{QStringLiteral(
                          "(2, 3): a second player: an obstacle like a wall, since the figure "
                          "starts at (1, 1)")});

  // Off crumbling floor the figure leaves crumbling floor.
  window->document().Reset(AsciiBoard({"&..E"}), {}, QString(), LevelFormat::LevelFile, {});
  // The player is still the chosen tile, so this click moves the figure from (0, 0) to (2, 0).
  Click({2, 0});
  EXPECT_EQ(board(), AsciiBoard({"C.@E"}));
}

TEST_F(Drawing, UndoAndRedoNameTheStepTheyTakeBackOrDoAgain) {
  QAction* undoAction = nullptr;
  QAction* redoAction = nullptr;
  // The actions are found by their shortcuts, since their texts change with each step and are what
  // is tested here.
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->shortcut() == QKeySequence(QKeySequence::Undo)) undoAction = action;
    if (action->shortcut() == QKeySequence(QKeySequence::Redo)) redoAction = action;
  }
  ASSERT_NE(undoAction, nullptr);
  ASSERT_NE(redoAction, nullptr);
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(redoAction->text(), QStringLiteral("&Redo"));

  Type(QStringLiteral("#"));
  Click({1, 1});
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Paint"));
  Key(Qt::Key_F);
  Click({4, 4});
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Flood Fill"));
  // The undone flood fill moves from the Undo text to the Redo text, and Undo names the step
  // before it.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Paint"));
  EXPECT_EQ(redoAction->text(), QStringLiteral("&Redo Flood Fill"));
  LevelTextNotes notes;
  notes.title = "A Title";
  // A new step after an undo drops the steps that could be redone, so Redo loses the name of the
  // flood fill.
  window->document().EditNotes(notes);
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Title and Hint"));
  EXPECT_EQ(redoAction->text(), QStringLiteral("&Redo"));

  // In play-test the same command takes back a move.
  window->document().Edit(AsciiBoard({"####", "#@E#", "####"}), QStringLiteral("Rectangle"));
  window->EnterPlayMode();
  // Named so before a first move is made. On leaving play-test the text names the document's last
  // step again, here the rectangle.
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Move"));
  window->LeaveMode();
  EXPECT_EQ(undoAction->text(), QStringLiteral("&Undo Rectangle"));
}

TEST_F(Drawing, TilesAreNamedInWordsInThePaletteAndTheStatusBar) {
  EXPECT_EQ(window->tilePalette().button(SealingBlock)->text(), QStringLiteral("Sealing block  S"));
  EXPECT_EQ(window->tilePalette().button(PlayerOnCrumbling)->toolTip(),
            QStringLiteral("Player on crumbling floor: the figure standing on crumbling floor "
                           "(key &)"));
  Type(QStringLiteral("S"));
  Click({2, 3});
  // Sent by hand with no button held, so that the view sees the mouse hovering and not a stroke.
  QMouseEvent move(QEvent::MouseMove, At({2, 3}), view().mapToGlobal(At({2, 3})), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &move);
  EXPECT_EQ(window->hoverText(),
            QStringLiteral("(2, 3)  Sealing block: turns into a wall when bumped (code 6)"));
}

TEST_F(Drawing, OtherCodesAreAskedForPaintedAndShownByName) {
  // Ctrl+K asks for the code; Cancel keeps the tile chosen before.
  Type(QStringLiteral("$"));
  {
    // Set up before the key press, because the dialog is open while Key() runs and has to be
    // answered from inside it.
    ModalDriver driver([](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      // 255 is the largest code that a cell, one byte, can hold.
      EXPECT_EQ(dialog->intMinimum(), 17);
      EXPECT_EQ(dialog->intMaximum(), 255);
      dialog->reject();
    });
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_EQ(window->tilePalette().current(), Block);
  {
    ModalDriver driver([](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->setIntValue(200);
      dialog->accept();
    });
    // The palette's button for code 17 serves the other codes as well: it asks, and the 200
    // entered here becomes the chosen tile.
    window->tilePalette().button(TileCode{17})->click();
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_EQ(window->tilePalette().current(), TileCode{200});
  Click({7, 7});
  EXPECT_EQ(board()(7, 7), TileCode{200});
  QMouseEvent move(QEvent::MouseMove, At({7, 7}), view().mapToGlobal(At({7, 7})), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &move);
  EXPECT_EQ(window->hoverText(), QStringLiteral("(7, 7)  Code 200: inert, looks like Arrow up"));
}

TEST_F(Drawing, TheWarningsFollowTheBoardAndAClickSelectsTheCell) {
  // No player, no exit, a hidden wall: each one is a finding.
  Type(QStringLiteral("H"));
  Click({4, 6});
  QListWidget& checks = window->checksList();
  QListWidgetItem* hidden = nullptr;
  // The finding is looked up by the cell at the start of its text, so the order of the list does
  // not matter.
  for (int i = 0; i < checks.count(); ++i) {
    if (checks.item(i)->text().startsWith(QStringLiteral("(4, 6)"))) hidden = checks.item(i);
  }
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->text(), QStringLiteral("(4, 6): Hidden wall: looks like floor until bumped, "
                                           "then turns into a wall"));
  // The hidden wall, the missing player and the missing exit.
  EXPECT_GE(checks.count(), 3);
  for (int i = 0; i < checks.count(); ++i) {
    const QString text = checks.item(i)->text();
    EXPECT_TRUE(text.startsWith(QLatin1Char('(')) || text[0].isUpper()) << text.toStdString();
  }
  const QRect row = checks.visualItemRect(hidden);
  // visualItemRect() gives coordinates of the viewport, so the click goes there and not to the
  // list widget itself.
  QTest::mouseClick(checks.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  EXPECT_EQ(view().selectedCells(), (std::vector<Cell>{{4, 6}}));
  // A finding of several cells names them in its text and marks them all.
  Click({9, 9});
  // Searches the list again: with a second hidden wall, one finding stands for both cells and its
  // text no longer starts with a cell.
  for (int i = 0; i < checks.count(); ++i) {
    if (!checks.item(i)->text().startsWith(QStringLiteral("Hidden wall"))) continue;
    EXPECT_EQ(checks.item(i)->text(),
              QStringLiteral("Hidden wall (looks like floor until bumped, then turns into a "
                             "wall) at (4, 6) (9, 9)"));
    QTest::mouseClick(checks.viewport(), Qt::LeftButton, Qt::NoModifier,
                      checks.visualItemRect(checks.item(i)).center());
  }
  // This fails too if the loop found no such row, since the selection would then not hold both
  // cells.
  EXPECT_EQ(view().selectedCells(), (std::vector<Cell>{{4, 6}, {9, 9}}));
  // A level without findings says so.
  window->document().Reset(AsciiBoard({"#@.E#"}), {}, QString(), LevelFormat::LevelFile, {});
  // Without findings the list holds one line that says so, rather than being empty.
  ASSERT_EQ(checks.count(), 1);
  EXPECT_EQ(checks.item(0)->text(), QStringLiteral("No warnings"));
}

// A named tile that looks like another is marked with its character, a code without a name with
// its number: 17 gives "17". The second loop goes through the named codes, so a mark on any but
// the four listed there fails.
TEST(LookAlikes, TheCellsThatLookLikeAnotherTileHaveAMark) {
  const struct {
    int code;
    const char* mark;
  } cases[] = {{Floor, ""},       {Wall, ""},           {Player, ""},      {SealingBlock, ""},
               {GhostBlock, "G"}, {InvisibleWall, "I"}, {HiddenWall, "H"}, {PlayerOnCrumbling, "&"},
               {17, "17"},        {255, "255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LookAlikeMark(TileCode(c.code)), c.mark) << c.code;
  }
  for (int code = 0; code < namedTileCodes; ++code) {
    const bool marked = !LookAlikeMark(TileCode(code)).empty();
    const bool alike = code == GhostBlock || code == InvisibleWall || code == HiddenWall ||
                       code == PlayerOnCrumbling;
    EXPECT_EQ(marked, alike) << code;
  }
}

}  // namespace
}  // namespace velmora::editor::test
