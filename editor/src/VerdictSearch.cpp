// The live verdict: a shortest-solution search on the board being edited, run in the background
// and restarted on every edit, whose results are only ever shown for the board they belong to.
#include "VerdictSearch.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "velmora/Solver.h"

namespace velmora::editor {

namespace {

// Progress reaches the window at most this often, so a fast search does not flood its queue.
constexpr auto progressInterval = std::chrono::milliseconds(100);

}  // namespace

QString VerdictText(const Verdict& verdict) {
  switch (verdict.state) {
    case Verdict::State::Idle: return {};
    case Verdict::State::Searching:
      if (verdict.lowerBound > 1) {
        return QStringLiteral("Searching… %L1 states, at least %2 key presses")
            .arg(verdict.states)
            .arg(verdict.lowerBound);
      }
      return QStringLiteral("Searching… %L1 states").arg(verdict.states);
    case Verdict::State::Solved:
      return verdict.moves.size() == 1
                 ? QStringLiteral("Solvable in 1 key press")
                 : QStringLiteral("Solvable in %1 key presses").arg(verdict.moves.size());
    case Verdict::State::NoSolution: return QStringLiteral("No solution: ") + verdict.reason;
    case Verdict::State::GaveUp:
      if (verdict.limit != SearchLimit::Memory) return QStringLiteral("Gave up: ") + verdict.reason;
      return QStringLiteral(
                 "Gave up: the search memory of %1 is full; raise it in Level > "
                 "Search Memory")
          .arg(MemoryText(verdict.memoryLimit));
    case Verdict::State::Failed: return QStringLiteral("Search failed: ") + verdict.reason;
  }
  return {};
}

QString MemoryText(std::size_t bytes) {
  constexpr double gigabyte = 1 << 30;
  if (bytes < (std::size_t{1} << 30)) return QStringLiteral("%1 MB").arg(bytes >> 20);
  const double gigabytes = std::round(static_cast<double>(bytes) / gigabyte * 10) / 10;
  return QStringLiteral("%1 GB").arg(gigabytes, 0, 'g', 4);
}

VerdictSearch::VerdictSearch(QObject* parent) : QObject(parent) {
  // Two threads: a new search need not wait for the old one to notice that it was stopped.
  pool_.setMaxThreadCount(2);
}

VerdictSearch::~VerdictSearch() {
  stop_.request_stop();
  pool_.waitForDone();
}

void VerdictSearch::Stop() {
  stop_.request_stop();
  ++generation_;
  current_ = Verdict{};
  current_.generation = generation_;
}

void VerdictSearch::Start(const Board& board) {
  stop_.request_stop();
  stop_ = std::stop_source();
  ++generation_;
  current_ = Verdict{};
  current_.state = Verdict::State::Searching;
  current_.generation = generation_;
  current_.board = board;
  emit verdictChanged(current_);

  const std::uint64_t generation = generation_;
  const std::stop_token stop = stop_.get_token();
  const std::size_t memoryLimit = memoryLimit_;
  pool_.start([this, board, generation, stop, memoryLimit, search = search_] {
    if (stop.stop_requested()) return;
    const auto deliver = [this](const Verdict& verdict) {
      QMetaObject::invokeMethod(
          this, [this, verdict] { Deliver(verdict); }, Qt::QueuedConnection);
    };
    Verdict verdict;
    verdict.generation = generation;
    verdict.board = board;
    SolveOptions options;
    // The level tool's budget, so that whatever it solves at its defaults is solved here too;
    // no state limit, as many states as fit.
    options.memoryLimit = memoryLimit != 0 ? memoryLimit : DefaultMemoryLimit();
    // One core is left to the user interface and whatever else runs.
    options.threads = std::max(1, QThread::idealThreadCount() - 1);
    options.stop = stop;
    auto lastReport = std::chrono::steady_clock::now();
    options.progress = [&](const SolveProgress& progress) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastReport < progressInterval) return;
      lastReport = now;
      Verdict update;
      update.state = Verdict::State::Searching;
      update.states = progress.explored;
      update.lowerBound = progress.lowerBound;
      update.generation = generation;
      update.board = board;
      deliver(update);
    };
    SolveResult result;
    try {
      result = search(board, options);
    } catch (const std::exception& error) {
      // The solver answers its limits and a refusal of memory itself: whatever it throws is a
      // fault, shown as the error it is rather than as a search that gave up.
      verdict.state = Verdict::State::Failed;
      verdict.reason = QString::fromStdString(error.what());
      deliver(verdict);
      return;
    }
    verdict.states = result.explored;
    verdict.memoryLimit = result.memoryLimit != 0 ? result.memoryLimit : options.memoryLimit;
    switch (result.outcome) {
      case SolveOutcome::Solved:
        verdict.state = Verdict::State::Solved;
        verdict.moves = result.moves;
        break;
      case SolveOutcome::NoSolution:
        verdict.state = Verdict::State::NoSolution;
        verdict.reason = QString::fromStdString(result.reason);
        break;
      case SolveOutcome::LimitReached:
        verdict.state = Verdict::State::GaveUp;
        verdict.limit = result.limit;
        verdict.reason = QString::fromStdString(result.reason);
        break;
      case SolveOutcome::Cancelled: return;  // a newer search has taken over
    }
    deliver(verdict);
  });
}

void VerdictSearch::Deliver(Verdict verdict) {
  if (verdict.generation != generation_) return;
  // A late progress report must not turn a finished verdict back into "Searching".
  if (current_.state != Verdict::State::Searching) return;
  current_ = std::move(verdict);
  emit verdictChanged(current_);
}

}  // namespace velmora::editor
