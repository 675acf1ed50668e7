// The solution viewer: a shortest solution shown press by press, stepped by keys and actions and
// played by a timer at a chosen speed, with the tool bar that drives it.
#include "SolutionViewer.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <algorithm>

#include "Wording.h"

namespace velmora::editor {

// Keeps one traced solution and the index of the step on view, which actions, keys and a timer
// move. Show fills `steps_` and Clear empties it; an empty list of boards means that nothing is
// shown. Every change of step goes through ShowStep, which updates the actions and emits
// stepChanged, while Clear resets the index itself and emits nothing.
SolutionViewer::SolutionViewer(QWidget* window) : QObject(window) {
  previous_ = new QAction(tr("P&revious Step"), window);
  previous_->setToolTip(tr("Previous step (Left)"));
  connect(previous_, &QAction::triggered, this, [this] { Step(-1); });
  next_ = new QAction(tr("&Next Step"), window);
  next_->setToolTip(tr("Next step (Right)"));
  connect(next_, &QAction::triggered, this, [this] { Step(1); });
  play_ = new QAction(tr("Pla&y Steps"), window);
  play_->setToolTip(tr("Play the steps (Space)"));
  play_->setCheckable(true);
  connect(play_, &QAction::triggered, this, [this](bool on) { Play(on); });

  toolBar_ = new QToolBar(tr("Solution"), window);
  toolBar_->setObjectName(QStringLiteral("solutionToolBar"));
  toolBar_->addAction(previous_);
  toolBar_->addAction(play_);
  toolBar_->addAction(next_);
  speedBox_ = new QComboBox;
  speedBox_->setFocusPolicy(Qt::NoFocus);
  for (const int speed : {1, 2, 4, 8, 16}) speedBox_->addItem(tr("%1 steps/s").arg(speed), speed);
  connect(speedBox_, &QComboBox::activated, this,
          [this](int index) { SetSpeed(speedBox_->itemData(index).toInt()); });
  toolBar_->addWidget(speedBox_);
  toolBar_->hide();

  // Playing ends on the tick after the last step was reached, so the play action stays checked for
  // one more interval.
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (step_ + 1 >= steps_.boards.size())
      Play(false);
    else
      Step(1);
  });
  SetSpeed(4);
  UpdateActions();
}

void SolutionViewer::Show(const Board& level, const std::vector<KeyCode>& moves) {
  Play(false);
  steps_ = editor::TraceSolution(level, moves);
  toolBar_->show();
  ShowStep(0);
}

void SolutionViewer::Clear() {
  Play(false);
  steps_ = SolutionSteps{};
  step_ = 0;
  toolBar_->hide();
  UpdateActions();
}

void SolutionViewer::Step(int delta) {
  if (!shown()) return;
  // Signed arithmetic, since `step_` is unsigned: with 3 boards, going back 3 from step 1 gives
  // -2, which is clamped to 0.
  const auto last = static_cast<long>(steps_.boards.size()) - 1;
  ShowStep(static_cast<std::size_t>(std::clamp(static_cast<long>(step_) + delta, 0L, last)));
}

void SolutionViewer::Play(bool play) {
  if (play && shown()) {
    if (step_ + 1 >= steps_.boards.size()) ShowStep(0);
    timer_.start();
  } else {
    timer_.stop();
  }
  // Taken from the timer because a click has already toggled the check mark, even if playing did
  // not start. setChecked does not emit triggered, so this does not call Play again.
  play_->setChecked(timer_.isActive());
}

void SolutionViewer::SetSpeed(int stepsPerSecond) {
  // 4 steps a second give 250 ms; zero and negative speeds count as 1.
  timer_.setInterval(1000 / std::max(1, stepsPerSecond));
  // The box reports only the user's choices through activated, so setting its index does not come
  // back here. A speed that is not listed leaves the box as it was.
  const int index = speedBox_->findData(stepsPerSecond);
  if (index >= 0) speedBox_->setCurrentIndex(index);
}

std::function<void()> SolutionViewer::KeyCommand(int qtKey) {
  // Home and End move by more steps than there are, which Step stops at the first and the last.
  switch (qtKey) {
    case Qt::Key_Left: return [this] { Step(-1); };
    case Qt::Key_Right: return [this] { Step(1); };
    case Qt::Key_Home: return [this] { Step(-static_cast<int>(steps_.boards.size())); };
    case Qt::Key_End: return [this] { Step(static_cast<int>(steps_.boards.size())); };
    case Qt::Key_Space: return [this] { Play(!playing()); };
    default: return {};
  }
}

QString SolutionViewer::StatusText() const {
  const std::size_t total = steps_.moves.size();
  QString text = tr("Solution: step %1 of %2").arg(step_).arg(total);
  // Press 0 leads to step 1, so the press that led here is one index back.
  if (step_ > 0)
    text += QStringLiteral(", ") + StepText(steps_.moves[step_ - 1], steps_.pushed[step_ - 1]);
  if (step_ == total) text += tr(", won");
  return text;
}

void SolutionViewer::ShowStep(std::size_t step) {
  step_ = step;
  UpdateActions();
  emit stepChanged();
}

void SolutionViewer::UpdateActions() {
  previous_->setEnabled(shown() && step_ > 0);
  next_->setEnabled(shown() && step_ + 1 < steps_.boards.size());
  play_->setEnabled(shown());
}

}  // namespace velmora::editor
