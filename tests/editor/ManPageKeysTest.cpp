// Every key that the editor's man page lists works on the offscreen platform, which has no
// desktop keys of its own: each is the shortcut of one action that runs when it is pressed, or,
// with Alt, the key of a button in the box that asks about unsaved changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <set>

#include "EditorFixture.h"
#include "support/AsciiBoard.h"

namespace velmora::editor::test {
namespace {

using velmora::test::AsciiBoard;

// The keys as the man page writes them: "Ctrl+Shift+S", "Ctrl+Plus", and the keys that head a
// tagged paragraph (".TP" then ".B F5"), in portable text ("Ctrl++", "F5", "Esc").
std::vector<QKeySequence> KeysOfTheManPage() {
  QFile file(QStringLiteral(VELMORA_EDITOR_MAN_PAGE));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VELMORA_EDITOR_MAN_PAGE;
  const QString page = QString::fromUtf8(file.readAll());
  QStringList names;
  const QRegularExpression combination(
      QStringLiteral(R"(\b(?:(?:Ctrl|Alt|Shift)\+)+(?:Plus|Minus|F\d{1,2}|[A-Z0-9])(?![A-Za-z]))"));
  for (const auto& match : combination.globalMatch(page)) names << match.captured();
  const QRegularExpression tagged(QStringLiteral(R"(^\.TP\n\.B (\S+)$)"),
                                  QRegularExpression::MultilineOption);
  for (const auto& match : tagged.globalMatch(page)) names << match.captured(1);
  std::vector<QKeySequence> keys;
  std::set<QString> seen;
  for (QString name : names) {
    name.replace(QStringLiteral("Plus"), QStringLiteral("+"))
        .replace(QStringLiteral("Minus"), QStringLiteral("-"))
        .replace(QStringLiteral("Escape"), QStringLiteral("Esc"));
    if (!seen.insert(name).second) continue;
    const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
    EXPECT_FALSE(key.isEmpty()) << "the man page's key '" << name.toStdString() << "' is no key";
    if (!key.isEmpty()) keys.push_back(key);
  }
  return keys;
}

class ManPageKeys : public EditorTest {
 protected:
  void Press(const QKeySequence& key) {
    window->activateWindow();
    ASSERT_TRUE(WaitUntilActive(window.get()));
    view().setFocus();
    QTest::keyClick(&view(), key[0].key(), key[0].keyboardModifiers());
  }
  // A solved level with a step to undo and one to redo, so that every action can run.
  void Prepare() {
    window->LeaveMode();
    if (!window->isVisible()) window->show();
    window->document().Reset(AsciiBoard({"######", "#@...#", "#...E#", "######"}), {}, QString(),
                             LevelFormat::LevelFile, {});
    window->document().Edit(AsciiBoard({"######", "#@.#.#", "#...E#", "######"}),
                            QStringLiteral("Paint"));
    window->document().Edit(AsciiBoard({"######", "#@.##.", "#...E#", "######"}),
                            QStringLiteral("Paint"));
    window->document().undoStack().undo();
    WaitForVerdict();
  }
};

TEST_F(ManPageKeys, EveryKeyItListsWorks) {
  const std::vector<QKeySequence> keys = KeysOfTheManPage();
  ASSERT_GT(keys.size(), 20u) << "the man page's keys were not found";
  const QList<QAction*> actions = window->findChildren<QAction*>();
  for (const QKeySequence& key : keys) {
    SCOPED_TRACE(key.toString().toStdString());
    Prepare();
    if (key[0].keyboardModifiers() & Qt::AltModifier) {
      // A button's key in the box that asks about unsaved changes: it answers the box.
      bool answered = false;
      bool pressed = false;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr || pressed) {
          // Whatever the answer opens next (Save As for a new level) is cancelled.
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
          return;
        }
        if (!WaitUntilActive(box)) return;
        pressed = true;
        QTest::keyClick(box, key[0].key(), key[0].keyboardModifiers());
        // A button's key clicks it after the moment it is shown pressed.
        answered = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
        if (!answered) box->reject();
      });
      poll.start(5);
      window->KeepOrDiscardChanges();
      EXPECT_TRUE(answered) << "no button of the unsaved-changes box has this key";
      continue;
    }
    QAction* action = nullptr;
    int having = 0;
    for (QAction* candidate : actions) {
      if (candidate->shortcuts().contains(key)) {
        action = candidate;
        ++having;
      }
    }
    ASSERT_EQ(having, 1) << "actions with this key";
    // Keys that work only away from editing (Escape goes back to it).
    if (!action->isEnabled()) window->EnterPlayMode();
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    int triggered = 0;
    const auto counting =
        QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    {
      const DialogCloser closer;
      Press(key);
    }
    QObject::disconnect(counting);
    EXPECT_EQ(triggered, 1) << action->text().toStdString();
  }
  window->LeaveMode();
  if (!window->isVisible()) window->show();
}

}  // namespace
}  // namespace velmora::editor::test
