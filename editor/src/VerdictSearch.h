// The live verdict: a shortest-solution search on the board being edited, run in the background
// and restarted on every edit, whose results are only ever shown for the board they belong to.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <utility>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"
#include "velmora/Solver.h"

namespace velmora::editor {

struct Verdict {
  enum class State { Idle, Searching, Solved, NoSolution, GaveUp, Failed };
  State state = State::Idle;
  std::uint64_t states = 0;    // states explored so far, or in all
  int lowerBound = 0;          // while searching: every solution needs at least this many presses
  std::vector<KeyCode> moves;  // a shortest solution when Solved
  QString reason;  // why there is none (NoSolution), what stopped it (GaveUp), the error (Failed)
  std::size_t memoryLimit = 0;  // the memory the search was given, in bytes
  // GaveUp: what stopped the search; only the search memory is the designer's to raise.
  SearchLimit limit = SearchLimit::Memory;
  std::uint64_t generation = 0;
  Board board;  // the board that was searched
};

// "Solvable in N key presses", "No solution: REASON", "Searching… N states" (with the presses
// that any solution needs at least, once the search knows more than one), "Gave up: the search
// memory of 2 GB is full; …" (the one limit a search here has, and where to raise it), "Gave
// up: REASON" when the system refused memory before that, "Search failed: ERROR".
QString VerdictText(const Verdict& verdict);

// A memory size as a designer reads it: "512 MB", "2 GB", "7.5 GB" (binary units, as the level
// tool's --memory 2G).
QString MemoryText(std::size_t bytes);

class VerdictSearch : public QObject {
  Q_OBJECT

 public:
  // The search that gives the verdict: Solve, unless a test puts another in its place.
  using SearchFunction = std::function<SolveResult(const Board&, const SolveOptions&)>;

  explicit VerdictSearch(QObject* parent = nullptr);
  // Stops the search that runs and waits for it, which the solver makes quick.
  ~VerdictSearch() override;

  // Starts a search on `board`, after stopping the one that runs. The verdict becomes Searching
  // at once, with the new generation number.
  void Start(const Board& board);
  // Stops the search that runs; its result is never shown.
  void Stop();

  // The memory a search may fill before it gives up, in bytes; 0 is the level tool's default
  // (DefaultMemoryLimit, worked out as each search starts). Takes effect from the next Start.
  void SetMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
  std::size_t memoryLimit() const { return memoryLimit_; }
  // Takes effect from the next Start.
  void SetSearchFunction(SearchFunction search) { search_ = std::move(search); }

  const Verdict& current() const { return current_; }
  // Whether a search is still running for the current generation.
  bool searching() const { return current_.state == Verdict::State::Searching; }
  // Blocks until no search runs (tests and shutdown only).
  void WaitForIdle() { pool_.waitForDone(); }

 signals:
  // The verdict of the current board changed: a search started, made progress or ended.
  void verdictChanged(const velmora::editor::Verdict& verdict);

 private:
  // Runs on the user-interface thread; drops anything from an older generation.
  void Deliver(Verdict verdict);

  QThreadPool pool_;
  std::stop_source stop_;
  std::uint64_t generation_ = 0;
  std::size_t memoryLimit_ = 0;
  SearchFunction search_ = Solve;
  Verdict current_;
};

}  // namespace velmora::editor
