// The solution viewer: a shortest solution shown press by press, stepped by keys and actions and
// played by a timer at a chosen speed, with the tool bar that drives it.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <vector>

#include "SolutionSteps.h"
#include "velmora/Board.h"
#include "velmora/Rules.h"

class QAction;
class QComboBox;
class QToolBar;
class QWidget;

namespace velmora::editor {

class SolutionViewer : public QObject {
  Q_OBJECT

 public:
  // The actions and the tool bar (hidden until a solution is shown) are made for `window`,
  // which places them in its menus and tool bar areas.
  explicit SolutionViewer(QWidget* window);

  // Shows the solution `moves` of `level`, from the first step: the level as started.
  void Show(const Board& level, const std::vector<KeyCode>& moves);
  // Stops playing and forgets the solution.
  void Clear();
  bool shown() const { return !steps_.boards.empty(); }

  // Moves `delta` steps on (back where it is negative), no further than the first and last.
  void Step(int delta);
  // Starts or stops playing the steps one after another; playing from the last step starts
  // again from the first.
  void Play(bool play);
  bool playing() const { return timer_.isActive(); }
  void SetSpeed(int stepsPerSecond);

  // What a key does while a solution is shown: Left and Right step, Home and End go to the first
  // and the last step, Space plays or stops. Empty for every other key.
  std::function<void()> KeyCommand(int qtKey);

  const SolutionSteps& steps() const { return steps_; }
  std::size_t step() const { return step_; }
  // The board and the path cells reached at the step shown; only while shown().
  const Board& board() const { return steps_.boards[step_]; }
  std::size_t pathDone() const { return steps_.pathEnds[step_]; }
  // "Solution: step 1 of 2, Right" ("push Right" where the press pushes a block), and ", won"
  // at the last step.
  QString StatusText() const;

  QAction* previousAction() const { return previous_; }
  QAction* nextAction() const { return next_; }
  QAction* playAction() const { return play_; }
  QToolBar* toolBar() const { return toolBar_; }

 signals:
  // Another step is shown, or another solution from its first step.
  void stepChanged();

 private:
  void ShowStep(std::size_t step);
  void UpdateActions();

  SolutionSteps steps_;
  std::size_t step_ = 0;
  QTimer timer_;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* play_ = nullptr;
  QComboBox* speedBox_ = nullptr;
  QToolBar* toolBar_ = nullptr;
};

}  // namespace velmora::editor
