// The keyboard: Qt keys to virtual key codes, moves, auto-repeat, restart, and ignored keys.
#include <gtest/gtest.h>

#include "TestForm.h"
#include "support/AsciiBoard.h"
#include "velmora/KeyMap.h"

namespace velmora::test {
namespace {

// A key without a mapping gives an empty optional rather than zero. ShiftState folds the held
// modifiers into one number: none gives 0, Shift together with Alt gives 5.
TEST(KeyMap, TheFiveGameKeysGetTheirWindowsNumbersAndNoOtherKeyGetsOne) {
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Left), 37);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Up), 38);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Right), 39);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Down), 40);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_R), 82);
  for (const int other : {Qt::Key_A, Qt::Key_Q, Qt::Key_0, Qt::Key_9, Qt::Key_F1, Qt::Key_F12,
                          Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Tab,
                          Qt::Key_Shift, Qt::Key_Control, Qt::Key_Home, Qt::Key_PageUp}) {
    EXPECT_EQ(VirtualKeyCode(other), std::nullopt) << other;
  }
  EXPECT_EQ(ShiftState(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
}

// A loaded level with the player at (2, 1) and room to move in every direction.
class Keys : public ::testing::Test {
 protected:
  // Runs before each test. The counter is cleared last because TestForm counts the DrawBoard call
  // here too; from then on it holds only what the test's own keys cause.
  void SetUp() override {
    form.SetUpBoardView();
    StartLevel(form, AsciiBoard({
                         "....",
                         "..@.....#",
                         "....",
                     }));
    form.DrawBoard();
    form.redraws = 0;
  }
  TestForm form;
};

TEST_F(Keys, ArrowsMoveOneCellWhateverModifiersAreHeld) {
  const struct {
    int key;
    int dx, dy;
  } arrows[] = {
      {Qt::Key_Up, 0, -1}, {Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, 1}, {Qt::Key_Left, -1, 0}};
  for (const auto modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
        Qt::ControlModifier | Qt::AltModifier, Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    for (const auto& arrow : arrows) {
      SCOPED_TRACE(testing::Message() << "key " << arrow.key << " modifiers " << modifiers.toInt());
      // Each arrow must start from (2, 1) again, or the checks would see the moves of earlier
      // arrows added up. Clearing the counter after the restart keeps any draw it makes out of the
      // count.
      form.RestartLevel();
      form.redraws = 0;
      PressKey(form, arrow.key, modifiers);
      EXPECT_EQ(form.playerX, 2 + arrow.dx);
      EXPECT_EQ(form.playerY, 1 + arrow.dy);
      EXPECT_EQ(form.board(2 + arrow.dx, 1 + arrow.dy), Player);
      EXPECT_EQ(form.board(2, 1), Floor);
      EXPECT_EQ(form.redraws, 1);
      EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(form.board)));
    }
  }
}

TEST_F(Keys, EachAutoRepeatedKeyDownIsOneMoveUntilSomethingStopsIt) {
  // The first press and the three repeats take the player from column 2 to column 6, with one
  // redraw each.
  PressKey(form, Qt::Key_Right);
  for (int i = 0; i < 3; ++i) PressKey(form, Qt::Key_Right, Qt::NoModifier, {}, true);
  EXPECT_EQ(form.playerX, 6);
  EXPECT_EQ(form.redraws, 4);
  // Two more repeats: one reaches (7, 1), the next is refused by the wall at (8, 1).
  PressKey(form, Qt::Key_Right, Qt::NoModifier, {}, true);
  PressKey(form, Qt::Key_Right, Qt::NoModifier, {}, true);
  EXPECT_EQ(form.playerX, 7);
  EXPECT_EQ(form.board(8, 1), Wall);
  // The refused step is redrawn as well: 4 redraws from before, one for the move to (7, 1) and one
  // for the wall. A step off the board causes none.
  EXPECT_EQ(form.redraws, 6);
}

// The key stays Key_R while modifiers and text vary, down to Control with no text at all, so a
// restart that went by the typed character would fail here.
TEST_F(Keys, RAndShiftRRestartTheLevel) {
  const struct {
    Qt::KeyboardModifiers modifiers;
    const char* text;
  } restarts[] = {{Qt::NoModifier, "r"},
                  {Qt::ShiftModifier, "R"},
                  {Qt::NoModifier, "R"},
                  {Qt::ControlModifier, ""}};
  for (const auto& r : restarts) {
    SCOPED_TRACE(r.text);
    PressKey(form, Qt::Key_Down);
    PressKey(form, Qt::Key_Left);
    // Down and Left lead from (2, 1) to (1, 2). Without this check the restart could pass on a
    // board that had never changed.
    ASSERT_EQ(form.playerX, 1);
    form.redraws = 0;
    PressKey(form, Qt::Key_R, r.modifiers, QString::fromLatin1(r.text));
    EXPECT_EQ(form.board, form.startBoard);
    EXPECT_EQ(form.playerX, 2);
    EXPECT_EQ(form.playerY, 1);
    EXPECT_EQ(form.redraws, 1);
    EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(form.startBoard)));
  }
}

TEST_F(Keys, EveryOtherKeyDoesNothingAndCausesNoRedraw) {
  // Moving to (2, 2) first makes the board differ from the start, so a key that wrongly restarted
  // the level would show up in the checks below.
  PressKey(form, Qt::Key_Down);
  const Board before = form.board;
  form.redraws = 0;
  const struct {
    int key;
    const char* text;
  } others[] = {{Qt::Key_A, "a"},      {Qt::Key_Q, "q"},         {Qt::Key_1, "1"},
                {Qt::Key_F1, ""},      {Qt::Key_F5, ""},         {Qt::Key_Return, "\r"},
                {Qt::Key_Enter, "\r"}, {Qt::Key_Escape, "\x1b"}, {Qt::Key_Space, " "},
                {Qt::Key_Shift, ""},   {Qt::Key_Home, ""},       {Qt::Key_Backspace, "\b"}};
  for (const auto& other : others) {
    PressKey(form, other.key, Qt::NoModifier, QString::fromLatin1(other.text));
    PressKey(form, other.key, Qt::ShiftModifier, QString::fromLatin1(other.text), true);
  }
  EXPECT_EQ(form.board, before);
  EXPECT_EQ(form.playerX, 2);
  EXPECT_EQ(form.playerY, 2);
  EXPECT_EQ(form.redraws, 0);
}

TEST_F(Keys, AStepOffTheBoardIsNotEvenRedrawn) {
  PressKey(form, Qt::Key_Up);
  ASSERT_EQ(form.playerY, 0);
  form.redraws = 0;
  PressKey(form, Qt::Key_Up);
  EXPECT_EQ(form.playerY, 0);
  EXPECT_EQ(form.redraws, 0);
}

}  // namespace
}  // namespace velmora::test
