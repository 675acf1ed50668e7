// The two message boxes: the win message during play and the report of a failed start-up.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest/QTest>
#include <cstdio>
#include <string>

#include "TestForm.h"
#include "support/AsciiBoard.h"
#include "support/ModalDriver.h"
#include "velmora/Dialogs.h"

namespace velmora::test {
namespace {

struct BoxSeen {
  bool isMessageBox = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int buttonCount = 0;
  Qt::WindowModality modality = Qt::NonModal;
  Board board;  // the board while the box is open, for the win message
};

// Records what the box shows and closes it with its OK button.
std::function<void(QWidget*)> Record(BoxSeen& seen, const Rules* rules = nullptr) {
  return [&seen, rules](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    seen.isMessageBox = box != nullptr;
    if (!box) {
      modal->close();
      return;
    }
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.buttonCount = static_cast<int>(box->buttons().size());
    seen.modality = box->windowModality();
    if (rules) seen.board = rules->board;
    box->button(QMessageBox::Ok)->click();
  };
}

TEST(WinMessage, WalkingIntoTheExitShowsTheMessageAndPlayGoesOn) {
  TestForm form;
  form.SetUpBoardView();
  StartLevel(form, AsciiBoard({".$.@E"}));
  form.show();
  form.activateWindow();

  BoxSeen seen;
  ModalDriver driver(Record(seen, &form));
  form.redraws = 0;
  PressKey(form, Qt::Key_Right);
  ASSERT_EQ(driver.Handled(), 1);
  EXPECT_TRUE(seen.isMessageBox);
  EXPECT_EQ(seen.title, QStringLiteral("Velmora"));
  EXPECT_EQ(seen.text, QStringLiteral("You have won this level!"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen.buttonCount, 1);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  // After the box is closed the board is redrawn, the exit stays and the player stays out of it.
  EXPECT_EQ(form.redraws, 1);
  EXPECT_EQ(form.board, AsciiBoard({".$.@E"}));
  EXPECT_EQ(form.playerX, 3);
  EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(form.board)));

  // Again: the message shows every time.
  driver.Rearm();
  PressKey(form, Qt::Key_Right);
  EXPECT_EQ(driver.Handled(), 2);

  // Play goes on, and a restart after winning puts the level back.
  PressKey(form, Qt::Key_Left);
  PressKey(form, Qt::Key_Left);
  EXPECT_EQ(form.board, AsciiBoard({"$@..E"}));
  PressKey(form, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
  EXPECT_EQ(form.board, AsciiBoard({".$.@E"}));
  EXPECT_EQ(form.playerX, 3);
  EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(form.board)));
}

TEST(WinMessage, NoKeyReachesTheGameWhileTheMessageIsOpen) {
  TestForm form;
  form.SetUpBoardView();
  StartLevel(form, AsciiBoard({"...@E"}));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // Keys typed at the game window while the box is open go the way the window system's own do.
  int redrawsWhileOpen = -1;
  ModalDriver driver([&form, &redrawsWhileOpen](QWidget* modal) {
    const int before = form.redraws;
    QTest::keyClick(form.windowHandle(), Qt::Key_Left);
    QTest::keyClick(form.windowHandle(), Qt::Key_R);
    redrawsWhileOpen = form.redraws - before;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(form.windowHandle(), Qt::Key_Right);
  ASSERT_EQ(driver.Handled(), 1);
  EXPECT_EQ(redrawsWhileOpen, 0);
  EXPECT_EQ(form.board, AsciiBoard({"...@E"}));
  // Once it is closed, the same keys are taken again.
  QTest::keyClick(form.windowHandle(), Qt::Key_Left);
  EXPECT_EQ(form.playerX, 2);
}

TEST(StartupError, TheReportSaysWhatWentWrongInABoxAndOnStderrAndFails) {
  BoxSeen seen;
  ModalDriver driver(Record(seen));
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  const int status = ReportStartupError(QStringLiteral("level file 'x.vlv' does not exist"), err);
  EXPECT_NE(status, 0);
  ASSERT_EQ(driver.Handled(), 1);
  EXPECT_TRUE(seen.isMessageBox);
  EXPECT_EQ(seen.title, QStringLiteral("Velmora"));
  EXPECT_TRUE(seen.text.contains(QStringLiteral("level file 'x.vlv' does not exist")))
      << seen.text.toStdString();
  EXPECT_EQ(seen.buttonCount, 1);

  std::rewind(err);
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  std::fclose(err);
  EXPECT_EQ(std::string(line), "velmora: " + seen.text.toStdString() + "\n");
}

}  // namespace
}  // namespace velmora::test
