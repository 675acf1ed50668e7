// Start-up of the game window with the real input dialog: the prompt, loading, the picture cells.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "LevelFiles.h"
#include "TestForm.h"
#include "support/AsciiBoard.h"
#include "support/ModalDriver.h"
#include "velmora/LevelFile.h"

namespace velmora::test {
namespace {

// Visible, password echo and no input dialog are the opposite of what the prompt test expects, so
// a record that was never filled in fails there.
struct PromptSeen {
  bool formVisible = true;
  QString title, label, initialText;
  QLineEdit::EchoMode echo = QLineEdit::Password;
  QStringList buttons;
  bool inputDialog = false;
};

// Plays the user at the prompt: records what it shows, types `typed` and presses OK (or Cancel).
std::unique_ptr<ModalDriver> Answer(PromptSeen& seen, const Form1& form, const QString& typed,
                                    bool cancel = false) {
  // The handler holds seen and form by reference but has its own copies of typed and cancel. The
  // caller must keep both objects alive as long as the driver; the tests do so by declaring them
  // first.
  return std::make_unique<ModalDriver>([&seen, &form, typed, cancel](QWidget* modal) {
    seen.formVisible = form.isVisible();
    seen.title = modal->windowTitle();
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    seen.inputDialog = dialog != nullptr;
    // An unexpected modal window is closed so that HandleLoad is not left waiting for it;
    // inputDialog is false by then and lets the test report it.
    if (!dialog) {
      modal->close();
      return;
    }
    seen.label = dialog->labelText();
    seen.initialText = dialog->textValue();
    seen.echo = dialog->textEchoMode();
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (box) {
      for (QAbstractButton* button : box->buttons()) {
        // A button's text may carry an ampersand that marks its shortcut letter; "&Cancel" is
        // recorded as "Cancel".
        seen.buttons << button->text().remove(QLatin1Char('&'));
      }
    }
    auto* field = dialog->findChild<QLineEdit*>();
    if (field) QTest::keyClicks(field, typed);
    // Without a button box there is no OK to click, so the dialog is rejected to end it all the
    // same.
    if (cancel || !box) {
      dialog->reject();
    } else {
      QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
  });
}

Board Sample() {
  return AsciiBoard(
      {
          "################",
          "#@..$..~..E....#",
          "#..>>>v.C.O.S..#",
          "#.....v........#",
          "#..^<<<..H.I.G.#",
          "################",
      },
      {{'x', TileCode{200}}});
}

TEST(Startup, PromptComesFirstThenTheLevelIsLoadedDrawnTwiceAndThePlayerFound) {
  LevelFolder folder;
  // A name with spaces at both ends must reach the file system exactly as typed.
  const QString path = folder.Write(QStringLiteral(" my level.vlv "), Sample());
  TestForm form;
  PromptSeen seen;
  // HandleLoad blocks at the prompt until the driver answers it, so the driver has to exist before
  // the call.
  const auto driver = Answer(seen, form, path);
  form.HandleLoad();

  EXPECT_EQ(driver->Handled(), 1);
  EXPECT_TRUE(seen.inputDialog);
  EXPECT_FALSE(seen.formVisible) << "the game window must not be shown before the prompt";
  EXPECT_EQ(seen.title, QStringLiteral("Velmora"));
  EXPECT_EQ(seen.label, QStringLiteral("Filename:"));
  EXPECT_EQ(seen.initialText, QString());
  EXPECT_EQ(seen.echo, QLineEdit::Normal);
  EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

  EXPECT_EQ(form.board, Sample());
  EXPECT_EQ(form.startBoard, Sample());
  EXPECT_EQ(form.playerX, 1);
  EXPECT_EQ(form.playerY, 1);
  EXPECT_EQ(form.redraws, 2);
  EXPECT_FALSE(form.isVisible()) << "HandleLoad leaves showing the window to its caller";

  ASSERT_EQ(form.Image1.LoadedCount(), 256);
  for (int i = 0; i < 256; ++i) {
    const auto& cell = form.Image1[i];
    EXPECT_TRUE(cell.visible) << i;
    // Cells run row by row, 16 to a row: cell 35 is column 3 of row 2, so its left edge is at 48
    // and its top at 32.
    EXPECT_EQ(cell.geometry, QRect(16 * (i % 16), 16 * (i / 16), 16, 16)) << i;
  }
  EXPECT_EQ(form.PictureClip1.ClipWidth(), 16);
  EXPECT_EQ(form.PictureClip1.ClipHeight(), 16);
  EXPECT_TRUE(SamePixels(BoardPicture(form), RenderBoard(Sample())));
}

TEST(Startup, CancelAndAnEmptyFieldBothNameNoLevelFile) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancel" : "OK on an empty field");
    TestForm form;
    PromptSeen seen;
    const auto driver = Answer(seen, form, {}, cancel);
    try {
      form.HandleLoad();
      ADD_FAILURE() << "start-up went on without a level file";
    } catch (const LevelFileError& error) {
      EXPECT_STREQ(error.what(), "no level file was named");
    }
    EXPECT_EQ(driver->Handled(), 1);
    // The error must come before anything is stored: the board is still the empty one the form was
    // made with, and nothing has been drawn.
    EXPECT_EQ(form.board, Board{});
    EXPECT_EQ(form.redraws, 0);
  }
}

TEST(Startup, UnusableLevelFilesStopStartUpWithAnErrorNamingTheProblem) {
  LevelFolder folder;
  // One byte short of the 256 a level needs, so the size check is tried right at its edge.
  folder.Write(QStringLiteral("short.vlv"), QByteArray(255, '\0'));
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {
      {"missing.vlv", "does not exist"},
      {"short.vlv", "holds 255 bytes; a level needs 256"},
      {"", "is a directory"},
  };
  for (const auto& c : cases) {
    // The empty name in the last case yields the path of the folder itself, which exists but is
    // not a file.
    const QString path = folder.Path(QString::fromLatin1(c.typed));
    SCOPED_TRACE(path.toStdString());
    TestForm form;
    PromptSeen seen;
    const auto driver = Answer(seen, form, path);
    try {
      form.HandleLoad();
      ADD_FAILURE() << "start-up went on with an unusable level file";
    } catch (const LevelFileError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
      EXPECT_NE(what.find(path.toStdString()), std::string::npos) << what;
    }
    EXPECT_EQ(form.board, Board{});
    EXPECT_EQ(form.startBoard, Board{});
    EXPECT_EQ(form.redraws, 0);
  }
}

TEST(Startup, ALevelWithoutAPlayerLeavesThePositionAtTheOrigin) {
  LevelFolder folder;
  const Board level = AsciiBoard({"..#", ".$E"});
  const QString path = folder.Write(QStringLiteral("empty.vlv"), level);
  TestForm form;
  PromptSeen seen;
  const auto driver = Answer(seen, form, path);
  form.HandleLoad();
  EXPECT_EQ(form.board, level);
  // No cell holds the player, and (0, 0) is plain floor in this level, so the origin is a default
  // here and not a position that was found.
  EXPECT_EQ(form.playerX, 0);
  EXPECT_EQ(form.playerY, 0);
}

}  // namespace
}  // namespace velmora::test
