// Google Benchmark of the level editor on the offscreen platform: start-up to the first shown
// window, repaints at 4x, the time from an edit to its verdict on each sample level, and the
// longest event the window handles while a search runs. Each has a reference measured in the
// same run, so that the ratio and not the noisy machine is what counts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <memory>

#include "EditorApplication.h"
#include "EditorWindow.h"
#include "velmora/LevelText.h"
#include "velmora/Solver.h"
#include "velmora/TileSheet.h"

namespace {

using namespace velmora;
using namespace velmora::editor;

// Times every event the application delivers, to find the longest one.
class TimingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {  // nested deliveries are part of the outer event's time
      const bool done = QApplication::notify(receiver, event);
      --depth_;
      return done;
    }
    QElapsedTimer clock;
    clock.start();
    const bool done = QApplication::notify(receiver, event);
    longest = std::max(longest, clock.nsecsElapsed());
    --depth_;
    return done;
  }
  qint64 longest = 0;

 private:
  int depth_ = 0;
};

TimingApplication* app = nullptr;

void Settle() { QCoreApplication::processEvents(); }

void WaitForVerdict(EditorWindow& window) {
  while (window.verdictSearch().searching()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

// --- Start-up: the editor's window against a bare main window with a label, both shown.
void BM_StartupReferenceBareWindow(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Velmora")));
    window.show();
    Settle();
  }
}
BENCHMARK(BM_StartupReferenceBareWindow)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstShownWindow(benchmark::State& state) {
  for (auto _ : state) {
    EditorWindow window;
    window.show();
    Settle();
    benchmark::DoNotOptimize(window.isVisible());
    state.PauseTiming();
    window.verdictSearch().WaitForIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstShownWindow)->Unit(benchmark::kMillisecond);

// --- Repaint at 4x: the whole board view, against drawing the board picture alone.
Board Mixed() {
  Board board;
  for (int i = 0; i < cellCount; ++i) board.cells[static_cast<std::size_t>(i)] = TileCode(i % 19);
  return board;
}

void BM_RepaintReferenceBoardPicture(benchmark::State& state) {
  const QImage picture = RenderBoard(Mixed());
  QPixmap target(1024, 1024);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(QRect(0, 0, 1024, 1024), picture);
  }
}
BENCHMARK(BM_RepaintReferenceBoardPicture)->Unit(benchmark::kMicrosecond);

void BM_RepaintAt4x(benchmark::State& state) {
  EditorWindow window;
  window.document().Reset(Mixed(), {}, QString(), LevelFormat::LevelFile, {});
  window.boardView().SetZoom(4);
  window.boardView().SetGridShown(true);
  window.show();
  WaitForVerdict(window);
  Settle();
  for (auto _ : state) window.boardView().repaint();
  state.counters["scale"] = window.boardView().scale();
}
BENCHMARK(BM_RepaintAt4x)->Unit(benchmark::kMicrosecond);

// --- Edit to verdict on each sample level, against the bare search on the same level.
struct Sample {
  std::string name;
  Board board;
};

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  const QDir dir(QStringLiteral(VELMORA_LEVELS_DIR));
  for (const QString& name :
       dir.entryList({QStringLiteral("[0-9][0-9]-*.txt")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    samples.push_back(
        {name.chopped(4).toStdString(), ParseLevelText(file.readAll().toStdString())});
  }
  return samples;
}

void EditToVerdict(benchmark::State& state, const Board& level) {
  EditorWindow window;
  window.show();
  Settle();
  std::uint64_t states = 0;
  for (auto _ : state) {
    // From an empty board, whose verdict comes at once, to the level: one edit, one verdict.
    state.PauseTiming();
    window.document().Edit(Board{}, QStringLiteral("Clear"));
    WaitForVerdict(window);
    state.ResumeTiming();
    window.document().Edit(level, QStringLiteral("Edit"));
    WaitForVerdict(window);
    states = window.verdictSearch().current().states;
  }
  state.counters["states"] = static_cast<double>(states);
  window.document().undoStack().setClean();
}

void SolveReference(benchmark::State& state, const Board& level) {
  for (auto _ : state) benchmark::DoNotOptimize(Solve(level).outcome);
}

// --- The longest event while searches run: edits and repaints sent to the window while a
// search that never ends in time runs behind them.
void BM_LongestEventWhileSearching(benchmark::State& state) {
  EditorWindow window;
  window.boardView().SetZoom(4);
  window.verdictSearch().SetMemoryLimit(std::size_t{1} << 30);
  Board open;
  for (int i = 0; i < boardSize; ++i) open(i, 0) = open(i, 15) = open(0, i) = open(15, i) = Wall;
  open(1, 1) = Player;
  // An exit behind a block that could only be pushed into it: nothing proves the room unsolvable
  // at a glance, so the search runs through its many states.
  open(15, 3) = Exit;
  open(14, 3) = Block;
  open(15, 2) = open(15, 4) = open(14, 2) = open(14, 4) = Wall;
  for (const auto& [x, y] : {std::pair{3, 3}, {11, 2}, {7, 4}, {4, 6}, {11, 6}, {6, 9}, {11, 9}}) {
    open(x, y) = Block;
  }
  window.document().Reset(open, {}, QString(), LevelFormat::LevelFile, {});
  window.show();
  Settle();
  BoardView& view = window.boardView();
  int cell = 0;
  app->longest = 0;
  for (auto _ : state) {
    // A click that paints a cell (and so restarts the search), then repaints and hovers.
    const QPoint at = view.CellRect({2 + cell % 12, 12 + cell / 12 % 2}).center();
    ++cell;
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
    for (int i = 0; i < 10; ++i) {
      view.update();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  state.counters["longest_event_ms"] = static_cast<double>(app->longest) / 1e6;
  state.counters["searching_at_end"] = window.verdictSearch().searching() ? 1 : 0;
  window.verdictSearch().Stop();
  window.document().undoStack().setClean();
}
BENCHMARK(BM_LongestEventWhileSearching)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TimingApplication application(qtArgc, argv);
  app = &application;
  SetUpEditorApplication(application);
  for (const Sample& sample : Samples()) {
    benchmark::RegisterBenchmark(
        ("BM_SolveReference/" + sample.name).c_str(),
        [board = sample.board](benchmark::State& state) { SolveReference(state, board); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("BM_EditToVerdict/" + sample.name).c_str(),
        [board = sample.board](benchmark::State& state) { EditToVerdict(state, board); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
