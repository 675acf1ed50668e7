// Google Benchmark of the game window on the offscreen platform: redraws, key presses, repaints.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <memory>
#include <vector>

#include "velmora/Direction.h"
#include "velmora/Form1.h"
#include "velmora/HeadlessRules.h"
#include "velmora/TileSheet.h"

namespace {

using namespace velmora;

// The game window, set up as start-up leaves it, counting its redraws and its paint events.
class BenchForm : public Form1 {
 public:
  long redraws = 0;
  long paints = 0;

  explicit BenchForm(const Board& level) {
    SetUpBoardView();
    StartLevel(*this, level);
    DrawBoard();
    show();
    Settle();
  }

  void DrawBoard() override {
    ++redraws;
    Form1::DrawBoard();
  }

  // Delivers what is pending, the repaint among it.
  static void Settle() { QCoreApplication::processEvents(); }

  void Press(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(this, &event);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    Form1::paintEvent(event);
  }
};

// A level that uses most tiles, with the player at (3, 7) free to walk left and right.
Board Mixed() {
  Board board;
  for (int i = 0; i < cellCount; ++i) {
    board.cells[static_cast<std::size_t>(i)] = TileCode(i % 16 == 3 ? Floor : (i * 7) % 16);
  }
  for (int x = 0; x < boardSize; ++x) board(x, 7) = Floor;
  board(3, 7) = Player;
  return board;
}

void Report(benchmark::State& state, const BenchForm& form, long redraws, long paints) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["redraws/iter"] = static_cast<double>(form.redraws - redraws) / n;
  state.counters["paints/iter"] = static_cast<double>(form.paints - paints) / n;
}

// One full redraw of all 256 cells, with nothing on the board changed since the last one.
void BM_DrawBoard(benchmark::State& state) {
  BenchForm form(Mixed());
  for (auto _ : state) {
    form.DrawBoard();
    benchmark::ClobberMemory();
  }
  BenchForm::Settle();
}
BENCHMARK(BM_DrawBoard);

// One full redraw after every cell has changed its tile.
void BM_DrawBoardEveryCellChanged(benchmark::State& state) {
  BenchForm form(Mixed());
  Board other = Mixed();
  for (auto& cell : other.cells) cell = TileCode((cell + 1) % 16);
  const Board boards[2] = {Mixed(), other};
  int next = 1;
  for (auto _ : state) {
    form.board = boards[next];
    next ^= 1;
    form.DrawBoard();
    benchmark::ClobberMemory();
  }
  BenchForm::Settle();
}
BENCHMARK(BM_DrawBoardEveryCellChanged);

// A typical key press: one step of the player, its redraw, and the repaint that follows.
void BM_KeyPressWithRepaint(benchmark::State& state) {
  BenchForm form(Mixed());
  const long redraws = form.redraws, paints = form.paints;
  int key = Qt::Key_Right;
  for (auto _ : state) {
    form.Press(key);
    BenchForm::Settle();
    key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
  }
  Report(state, form, redraws, paints);
}
BENCHMARK(BM_KeyPressWithRepaint);

// Every cell repainted, as when the window is uncovered.
void BM_FullRepaint(benchmark::State& state) {
  BenchForm form(Mixed());
  for (auto _ : state) form.repaint();
}
BENCHMARK(BM_FullRepaint);

// The player at (0, 0) presses Right into a serpentine of arrows over rows 0 to 12 and rides
// all of them to the floor cell at (15, 12): about 200 arrows, one redraw for each, then the
// repaint. The level is restarted between presses, outside the timing.
void BM_KeyPressRiding200Arrows(benchmark::State& state) {
  struct Cell {
    int x, y;
  };
  std::vector<Cell> path;
  for (int y = 0; y <= 12; ++y) {
    for (int i = 0; i < boardSize; ++i) path.push_back({y % 2 == 0 ? i : boardSize - 1 - i, y});
  }
  Board level;
  level(0, 0) = Player;
  long arrows = 0;
  for (std::size_t k = 1; k + 1 < path.size(); ++k) {
    const Cell from = path[k], to = path[k + 1];
    level(from.x, from.y) = Info(*StepDirection(to.x - from.x, to.y - from.y)).arrow;
    ++arrows;
  }
  BenchForm form(level);
  long redraws = 0, paints = 0;
  for (auto _ : state) {
    const long redrawsBefore = form.redraws, paintsBefore = form.paints;
    form.Press(Qt::Key_Right);
    BenchForm::Settle();
    redraws += form.redraws - redrawsBefore;
    paints += form.paints - paintsBefore;
    state.PauseTiming();
    if (form.playerX != 15 || form.playerY != 12)
      state.SkipWithError("the ride did not end at (15, 12)");
    form.RestartLevel();
    BenchForm::Settle();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["arrows"] = static_cast<double>(arrows);
  state.counters["redraws/iter"] = static_cast<double>(redraws) / n;
  state.counters["paints/iter"] = static_cast<double>(paints) / n;
}
BENCHMARK(BM_KeyPressRiding200Arrows)->Unit(benchmark::kMillisecond);

// For comparison, the other design: the 256 picture cells as separate QLabel widgets, given the
// same shared tile pictures. One redraw of a board on which two cells changed since the last,
// then the repaint, as for a typical key press (without the rules).
void BM_SeparateWidgetsRedrawWithRepaint(benchmark::State& state) {
  std::array<QPixmap, 16> tiles;
  for (int v = 0; v < 16; ++v)
    tiles[static_cast<std::size_t>(v)] = QPixmap::fromImage(TileImage(TileCode(v)));
  QWidget window;
  window.setFixedSize(Form1::clientWidth, Form1::clientHeight);
  std::array<QLabel*, cellCount> cells{};
  for (int i = 0; i < cellCount; ++i) {
    auto* cell = new QLabel(&window);
    cell->setGeometry((i & 15) * 16, i & 240, 16, 16);
    cells[static_cast<std::size_t>(i)] = cell;
  }
  Board boards[2] = {Mixed(), Mixed()};
  boards[1](3, 7) = Floor;
  boards[1](4, 7) = Player;
  const auto draw = [&](const Board& board) {
    for (int x = 0; x < boardSize; ++x) {
      for (int y = 0; y < boardSize; ++y) {
        const QPoint origin = TileOrigin(board(x, y));
        cells[Board::Index(x, y)]->setPixmap(
            tiles[static_cast<std::size_t>(origin.x() / 4 + origin.y() / 16)]);
      }
    }
  };
  draw(boards[0]);
  window.show();
  BenchForm::Settle();
  int next = 1;
  for (auto _ : state) {
    draw(boards[next]);
    next ^= 1;
    BenchForm::Settle();
  }
}
BENCHMARK(BM_SeparateWidgetsRedrawWithRepaint);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
