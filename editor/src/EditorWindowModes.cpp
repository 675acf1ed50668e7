// The editor window's two other modes: play-testing on the game's rules, and stepping through
// the shortest solution; and what a key does in each mode. Both leave the level as drawn
// untouched.
#include <QKeyEvent>

#include "EditorWindow.h"
#include "velmora/KeyMap.h"

namespace velmora::editor {

std::function<void()> EditorWindow::KeyCommand(const QKeyEvent& key) {
  switch (mode_) {
    case Mode::Edit: return EditKeyCommand(key);
    case Mode::Play: return PlayKeyCommand(key);
    case Mode::Solution: return solution_->KeyCommand(key.key());
  }
  return {};
}

void EditorWindow::EnterPlayMode() {
  if (mode_ != Mode::Edit) LeaveMode();
  if (document_.stroking()) document_.EndStroke();
  mode_ = Mode::Play;
  play_ = std::make_unique<PlaySession>(document_.board());
  view_->SetSelectedCells({});
  view_->setFocus();
  UpdatePlayStatus();
  UpdateActions();
}

void EditorWindow::UpdatePlayStatus() {
  view_->SetBoard(play_->board());
  const int moves = play_->moves();
  const QString count = moves == 1 ? tr("1 move") : tr("%1 moves").arg(moves);
  modeLabel_->setText(play_->won() ? tr("Play-test: You have won this level! (%1)").arg(count)
                                   : tr("Play-test: %1").arg(count));
  OnHovered(hover_);
  UpdateActions();
}

std::function<void()> EditorWindow::PlayKeyCommand(const QKeyEvent& key) {
  // Backspace takes back a press; the game's own keys go to the rules as the game maps them.
  if (key.key() == Qt::Key_Backspace) {
    return [this] {
      if (play_->Undo()) UpdatePlayStatus();
    };
  }
  const std::optional<std::int16_t> code = VirtualKeyCode(key.key());
  if (!code) return {};
  return [this, press = static_cast<KeyCode>(*code)] {
    play_->Press(press);
    UpdatePlayStatus();
  };
}

void EditorWindow::EnterSolutionMode() {
  const Verdict& verdict = verdict_.current();
  if (verdict.state != Verdict::State::Solved) return;
  if (mode_ != Mode::Edit) LeaveMode();
  mode_ = Mode::Solution;
  solution_->Show(verdict.board, verdict.moves);
  view_->setFocus();
}

void EditorWindow::UpdateSolutionView() {
  if (!solution_->shown()) return;
  view_->SetBoard(solution_->board());
  view_->SetPath(solution_->steps().path, solution_->pathDone());
  modeLabel_->setText(solution_->StatusText());
  OnHovered(hover_);
  UpdateActions();
}

void EditorWindow::LeaveMode() {
  if (mode_ == Mode::Edit) return;
  mode_ = Mode::Edit;
  play_.reset();
  solution_->Clear();
  modeLabel_->clear();
  view_->SetPath({}, 0);
  view_->SetBoard(document_.board());
  OnHovered(hover_);
  UpdateActions();
}

void EditorWindow::Undo() {
  if (mode_ == Mode::Play) {
    if (play_->Undo()) UpdatePlayStatus();
  } else if (mode_ == Mode::Edit) {
    document_.undoStack().undo();
  }
}

void EditorWindow::Redo() {
  if (mode_ == Mode::Edit) document_.undoStack().redo();
}

}  // namespace velmora::editor
