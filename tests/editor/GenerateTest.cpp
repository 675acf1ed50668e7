// Level > Generate…: the request dialog with the level tool's defaults and its refusals, and a
// generated level opened as a new level that no file holds yet.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "EditorFixture.h"
#include "support/ModalDriver.h"
#include "velmora/Generator.h"

namespace velmora::editor::test {
namespace {

using velmora::test::ModalDriver;

// A request that a few tries meet at once.
GenerateOptions SmallRequest() {
  GenerateOptions request;
  request.kinds.set(Block).set(Water);
  request.width = 6;
  request.height = 5;
  request.tries = 6;
  request.seed = 7;
  return request;
}

class Generating : public EditorTest {
 protected:
  LevelDocument& document() { return window->document(); }
};

TEST_F(Generating, TheLevelOpensAsANewOneThatNoFileHoldsYet) {
  const GenerateOptions request = SmallRequest();
  const Generated expected = Generate(request);
  ASSERT_EQ(expected.outcome, GenerateOutcome::Made) << expected.reason;
  ASSERT_TRUE(window->GenerateLevel(request));
  EXPECT_EQ(document().board(), expected.board) << "the same level for the same request";
  EXPECT_TRUE(document().fileName().isEmpty());
  EXPECT_FALSE(document().notes().title.empty());
  EXPECT_TRUE(window->isWindowModified()) << "its notes are in no file yet";
  WaitForVerdict();
  EXPECT_EQ(window->verdictText(),
            QStringLiteral("Solvable in %1 key presses").arg(expected.solution.size()));
  // Saved as a level text, which keeps how to make it again.
  EXPECT_TRUE(OfferedSaveName().endsWith(QStringLiteral("untitled.txt")));
}

TEST_F(Generating, ARequestThatNoCandidateMeetsLeavesTheLevelAsItWas) {
  const Board before = document().board();
  GenerateOptions request = SmallRequest();
  request.minPresses = 500;
  request.tries = 2;
  // The progress box comes first and goes by itself; the message after it is answered.
  QString shown;
  int boxes = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(5);
  EXPECT_FALSE(window->GenerateLevel(request));
  answer.stop();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("no level was made"))) << shown.toStdString();
  EXPECT_TRUE(shown[0].isUpper()) << shown.toStdString();
  EXPECT_EQ(document().board(), before);
  EXPECT_FALSE(window->isWindowModified());
}

// The progress box's Stop ends the run after the tries under way, with the best level so far.
TEST_F(Generating, StopKeepsTheBestLevelSoFar) {
  GenerateOptions request = SmallRequest();
  request.tries = 100000;
  bool stopped = false;
  QTimer stop;
  QObject::connect(&stop, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (stopped || progress == nullptr || !progress->labelText().contains(QStringLiteral("best")))
      return;
    stopped = true;
    progress->findChild<QPushButton*>()->click();  // Stop, as the user clicks it
  });
  stop.start(5);
  ASSERT_TRUE(window->GenerateLevel(request));
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("stopped")))
      << window->statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(window->isWindowModified());
  WaitForVerdict();
  EXPECT_TRUE(window->verdictText().startsWith(QStringLiteral("Solvable in ")));
}

// The dialog starts from the level tool's defaults, and says in place why a request cannot be
// tried instead of closing.
TEST_F(Generating, TheRequestDialogHasTheToolsDefaultsAndRefusesInPlace) {
  QAction* generate = nullptr;
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Generate…")) generate = action;
  }
  ASSERT_NE(generate, nullptr);
  bool refusedInPlace = false;
  ModalDriver driver([&](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* block = dialog->findChild<QCheckBox*>(QStringLiteral("Block"));
    auto* water = dialog->findChild<QCheckBox*>(QStringLiteral("Water"));
    auto* socket = dialog->findChild<QCheckBox*>(QStringLiteral("Socket"));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(block->isChecked());
    EXPECT_TRUE(water->isChecked());
    EXPECT_FALSE(socket->isChecked());
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("width"))->value(), 10);
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("height"))->value(), 8);
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("tries"))->value(), 200);
    block->setChecked(false);  // water without a block to sink in it
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    auto* refusal = dialog->findChild<QLabel*>(QStringLiteral("refusal"));
    refusedInPlace = dialog->isVisible() && refusal->isVisible() &&
                     refusal->text().contains(QStringLiteral("Block too"));
    dialog->reject();
  });
  const Board before = window->document().board();
  generate->trigger();
  EXPECT_EQ(driver.Handled(), 1);
  EXPECT_TRUE(refusedInPlace);
  EXPECT_EQ(window->document().board(), before);
}

}  // namespace
}  // namespace velmora::editor::test
