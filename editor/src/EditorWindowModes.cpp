// The editor window's two other modes: play-testing on the game's rules, and stepping through
// the shortest solution. Both leave the level as drawn untouched.
#include <QComboBox>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolBar>

#include "EditorWindow.h"
#include "velmora/Moves.h"

namespace velmora::editor {

// Starts a session on the document's board as it stands. Another mode is left first so that its
// state is cleared, and a stroke in progress is ended before the board is handed over. The session
// must exist before UpdatePlayStatus, which reads it unchecked.
void EditorWindow::EnterPlayMode() {
  if (mode_ != Mode::Edit) LeaveMode();
  if (document_.stroking()) document_.EndStroke();
  mode_ = Mode::Play;
  play_ = std::make_unique<PlaySession>(document_.board());
  view_->SetSelectedCell(std::nullopt);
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
  // The cell under the pointer may hold another tile after the move, so the hover text is worked
  // out again although the pointer did not move.
  OnHovered(hover_);
  UpdateActions();
}

bool EditorWindow::HandlePlayKey(QKeyEvent* event) {
  std::optional<KeyCode> key;
  switch (event->key()) {
    case Qt::Key_Left: key = KeyLeft; break;
    case Qt::Key_Up: key = KeyUp; break;
    case Qt::Key_Right: key = KeyRight; break;
    case Qt::Key_Down: key = KeyDown; break;
    case Qt::Key_R: key = KeyR; break;
    // Counts as handled even when there is nothing to undo, so the key does not go on to mean
    // something else.
    case Qt::Key_Backspace:
      if (play_->Undo()) UpdatePlayStatus();
      return true;
    default: return false;
  }
  play_->Press(*key);
  UpdatePlayStatus();
  return true;
}

// Does nothing, not even leaving the current mode, unless the verdict is solved. LeaveMode has to
// come before the new steps are stored, because it clears them.
void EditorWindow::EnterSolutionMode() {
  const Verdict& verdict = verdict_.current();
  if (verdict.state != Verdict::State::Solved) return;
  if (mode_ != Mode::Edit) LeaveMode();
  mode_ = Mode::Solution;
  solution_ = editor::TraceSolution(verdict.board, verdict.moves);
  solutionStep_ = 0;
  solutionBar_->show();
  view_->setFocus();
  UpdateSolutionView();
}

void EditorWindow::StepSolution(int delta) {
  if (mode_ != Mode::Solution) return;
  const auto last = static_cast<long>(solution_.boards.size()) - 1;
  // Signed arithmetic lets a step back from 0 become -1 and be clamped to 0; unsigned it would
  // wrap round to a huge index. Home and End rely on the clamp by stepping further than the list
  // is long.
  const long step = std::clamp(static_cast<long>(solutionStep_) + delta, 0L, last);
  solutionStep_ = static_cast<std::size_t>(step);
  UpdateSolutionView();
}

// A request to play outside the solution mode takes the stopping branch. The button is set from
// the timer itself, so it shows what really happened.
void EditorWindow::PlaySolution(bool play) {
  if (play && mode_ == Mode::Solution) {
    // Playing from the end starts again from the beginning.
    if (solutionStep_ + 1 >= solution_.boards.size()) {
      solutionStep_ = 0;
      UpdateSolutionView();
    }
    solutionTimer_.start();
  } else {
    solutionTimer_.stop();
  }
  playStepsAction_->setChecked(solutionTimer_.isActive());
}

void EditorWindow::SetSolutionSpeed(int stepsPerSecond) {
  // Whole milliseconds per step: 4 steps a second give 250, 3 give 333. Zero or less counts as 1,
  // which avoids dividing by zero.
  solutionTimer_.setInterval(1000 / std::max(1, stepsPerSecond));
  const int index = speedBox_->findData(stepsPerSecond);
  if (index >= 0) speedBox_->setCurrentIndex(index);
}

void EditorWindow::UpdateSolutionView() {
  view_->SetBoard(solution_.boards[solutionStep_]);
  view_->SetPath(solution_.path, solution_.pathEnds[solutionStep_]);
  const std::size_t total = solution_.moves.size();
  QString text = tr("Solution: step %1 of %2").arg(solutionStep_).arg(total);
  if (solutionStep_ > 0) {
    // Step n is reached by move n - 1: at step 2 the key shown is moves[1]. Step 0 is the start,
    // with no key before it.
    text += tr(", pressed %1").arg(QLatin1Char(MoveLetter(solution_.moves[solutionStep_ - 1])));
  }
  if (solutionStep_ == total) text += tr(", won");
  modeLabel_->setText(text);
  OnHovered(hover_);
  UpdateActions();
}

bool EditorWindow::HandleSolutionKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: StepSolution(-1); return true;
    case Qt::Key_Right: StepSolution(1); return true;
    case Qt::Key_Home: StepSolution(-static_cast<int>(solution_.boards.size())); return true;
    case Qt::Key_End: StepSolution(static_cast<int>(solution_.boards.size())); return true;
    case Qt::Key_Space: PlaySolution(!solutionTimer_.isActive()); return true;
    default: return false;
  }
}

// Returns to the level as drawn from either mode. The timer is stopped before the steps are
// cleared, so that playback does not run on over an empty list.
void EditorWindow::LeaveMode() {
  if (mode_ == Mode::Edit) return;
  PlaySolution(false);
  mode_ = Mode::Edit;
  play_.reset();
  solution_ = SolutionSteps{};
  solutionStep_ = 0;
  solutionBar_->hide();
  modeLabel_->clear();
  view_->SetPath({}, 0);
  view_->SetBoard(document_.board());
  OnHovered(hover_);
  UpdateActions();
}

// In play-test this takes back a move of the session and leaves the document's undo stack alone;
// in the solution view it does nothing.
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
