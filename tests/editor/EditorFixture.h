// An editor window on the offscreen platform, with the mouse and keys of a user and a way to wait
// for the live verdict.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

#include "EditorWindow.h"
#include "support/ModalDriver.h"

namespace velmora::editor::test {

// Closes every dialog that opens while it lives, as a user who changes their mind would, and
// counts them: for steps that may or must not ask anything, where a dialog left open would hang
// the test.
class DialogCloser {
 public:
  DialogCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++closed_;
        dialog->reject();
      }
    });
    timer_.start(5);
  }
  int closed() const { return closed_; }

 private:
  QTimer timer_;
  int closed_ = 0;
};

// Waits until `window` is the application's active window, which is where the keys of its
// buttons work (the window system may say it is active a little before Qt does).
inline bool WaitUntilActive(QWidget* window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<EditorWindow>();
    window->boardView().SetZoom(2);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // Nothing to keep: close without the unsaved-changes question.
    window->document().undoStack().setClean();
    window.reset();
  }

  BoardView& view() { return window->boardView(); }
  QPoint At(Cell cell) { return view().CellRect(cell).center(); }

  void Click(Cell cell, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(&view(), button, modifiers, At(cell));
  }
  // Presses at the first cell, moves through the others, releases at the last.
  void Drag(std::initializer_list<Cell> cells, Qt::MouseButton button = Qt::LeftButton) {
    const Cell first = *cells.begin();
    QTest::mousePress(&view(), button, Qt::NoModifier, At(first));
    Cell last = first;
    for (const Cell cell : cells) {
      // QTest::mouseMove sends no buttons; a real drag holds the button down.
      QMouseEvent move(QEvent::MouseMove, At(cell), view().mapToGlobal(At(cell)), Qt::NoButton,
                       button, Qt::NoModifier);
      QApplication::sendEvent(&view(), &move);
      last = cell;
    }
    QTest::mouseRelease(&view(), button, Qt::NoModifier, At(last));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view(), key, modifiers);
  }
  void Type(const QString& text) { QTest::keyClicks(&view(), text); }

  // The name that Save As offers for the level as it is now; the dialog is cancelled.
  QString OfferedSaveName() {
    QString offered;
    velmora::test::ModalDriver driver([&offered](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      offered = dialog->selectedFiles().value(0);
      dialog->reject();
    });
    EXPECT_FALSE(window->SaveAs());
    EXPECT_EQ(driver.Handled(), 1);
    return offered;
  }

  // Waits until the search for the board as it is now has ended.
  void WaitForVerdict() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->verdictSearch().searching(); }, 20000))
        << "the search did not end";
  }

  std::unique_ptr<EditorWindow> window;
};

}  // namespace velmora::editor::test
