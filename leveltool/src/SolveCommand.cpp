// velmora-level solve: find the fewest key presses that show the win message on a level.
#include <unistd.h>

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "SearchLimits.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

// Runs one search on one level and reports it twice: as text or JSON on standard output, and as an
// exit status. RunSolve parses the options, reads the level, turns away a state limit that the
// memory limit cannot hold, and then calls Solve. The one SolveResult feeds all that follows: its
// moves become a move string, its outcome picks the form of the report and, at the end, the
// status. Progress goes to standard error, so it stays out of the report.
const char* OutcomeName(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::Solved: return "solved";
    case SolveOutcome::NoSolution: return "no solution";
    default: return "limit reached";
  }
}

// These words are values of "limit" in the JSON report and are listed in the help of --json, so
// the two must change together. None leaves the switch and shares the return at the end.
const char* LimitName(SearchLimit limit) {
  switch (limit) {
    case SearchLimit::States: return "states";
    case SearchLimit::Memory: return "memory";
    case SearchLimit::System: return "system";
    case SearchLimit::Presses: return "presses";
    case SearchLimit::None: break;
  }
  return "none";
}

// The carriage return at the front moves back to the start of the line, so each call writes over
// the one before. No line feed is written here; RunSolve ends the line once the search is over.
void PrintProgress(const SolveProgress& progress) {
  std::fprintf(stderr, "\rexplored %llu states, depth %d, no solution below %d presses ",
               static_cast<unsigned long long>(progress.explored), progress.depth,
               progress.lowerBound);
  // Without a line feed, a line-buffered stream could hold the text back, so it is pushed out at
  // once.
  std::fflush(stderr);
}

}  // namespace

int RunSolve(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Finds a shortest solution of LEVEL (a level file or text): the fewest arrow key presses,\n"
      "from the level as the game loads it, after which the win message has been shown (the last\n"
      "press shows it). The search tries the reachable states of the whole board on the game's\n"
      "own rules; the restart key is never part of a solution.\n"
      "Prints, when solved:\n"
      "  solution: MOVES   (for 'velmora-level play'; pushes are capitals: uRRdL)\n"
      "  length: N\n"
      "  states: N         (states explored)\n"
      "when there is none: 'no solution: REASON' (the exit can never be reached, or every\n"
      "state was explored, and how many); when a limit stopped the search first (the state\n"
      "limit, the memory limit, or the system refusing more memory): 'limit reached: ...' with\n"
      "the figures, what stopped it and what to raise, since the answer is then not known. The "
      "search is guided by a lower bound of the presses still needed and\n"
      "runs on all cores; its solution is the same for every thread count. While it runs it\n"
      "shows its progress on standard error, if that is a terminal.\n"
      "Exit status: 0 solved, 1 no solution, 3 limit reached before the answer was known,\n"
      "2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  const SearchLimits limits(parser, QStringLiteral("the search"));
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral(
          "Print one JSON object: outcome (\"solved\", \"no solution\", \"limit "
          "reached\"), solution, length, states (explored), stored, depth, maxStates, "
          "reason, limit (what stopped it: \"states\", \"memory\", \"system\", \"presses\"), "
          "lowerBound, memoryLimit, memoryBytes, memoryExhausted, threads."));
  parser.addOption(json);
  const QCommandLineOption text = TextOption();
  parser.addOption(text);
  // The first positional argument is read below without a test of the list's size, so this call
  // has to make sure that there is one.
  if (!ParseCommandLine(parser, QStringLiteral("solve"), arguments, 1, 1)) return exitSuccess;

  SolveOptions options = limits.Read(parser, QStringLiteral("solve"));
  const Board level =
      ReadLevelInput(parser.positionalArguments()[0], parser.isSet(text)).level.board;
  // How many states fit depends on the level, so this check has to wait until the level is read.
  // It still comes before Solve, so an impossible pair of limits costs no search time.
  RefuseStateLimitBeyond(QStringLiteral("solve"), options,
                         MaxStatesWithin(level, options.memoryLimit));
  // The progress line is rewritten with carriage returns, which would only pile up in a log file,
  // so it is shown on a terminal alone.
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  if (showProgress) options.progress = PrintProgress;
  const SolveResult result = Solve(level, options);
  // Ends the progress line so that later output starts on a fresh one. The count of explored
  // states stands in for "progress was printed": 65,535 gives no line feed, 65,536 gives one. It
  // has to agree with when Solve first calls the progress callback.
  if (showProgress && result.explored >= (1 << 16)) std::fputs("\n", stderr);

  const std::string moves = MoveString(level, result.moves);
  std::string report;
  if (parser.isSet(json)) {
    // QJsonValue has no constructor for the wide unsigned types, hence the casts to qint64.
    // QJsonObject keeps its keys sorted, so the order here is not the order printed.
    QJsonObject object{
        {QStringLiteral("outcome"), QString::fromLatin1(OutcomeName(result.outcome))},
        {QStringLiteral("states"), static_cast<qint64>(result.explored)},
        {QStringLiteral("stored"), static_cast<qint64>(result.stored)},
        {QStringLiteral("depth"), result.depth},
        {QStringLiteral("maxStates"), static_cast<qint64>(result.maxStates)},
        {QStringLiteral("lowerBound"), result.lowerBound},
        {QStringLiteral("memoryLimit"), static_cast<qint64>(result.memoryLimit)},
        {QStringLiteral("memoryBytes"), static_cast<qint64>(result.memoryBytes)},
        {QStringLiteral("memoryExhausted"), result.memoryExhausted},
        {QStringLiteral("threads"), result.threads},
    };
    // This key and the ones below are left out when they do not apply, so a reader of the JSON
    // must test for them and not expect empty values.
    if (!result.reason.empty()) {
      object.insert(QStringLiteral("reason"), QString::fromStdString(result.reason));
    }
    if (result.outcome == SolveOutcome::LimitReached) {
      object.insert(QStringLiteral("limit"), QString::fromLatin1(LimitName(result.limit)));
    }
    if (result.outcome == SolveOutcome::Solved) {
      object.insert(QStringLiteral("solution"), QString::fromStdString(moves));
      object.insert(QStringLiteral("length"), static_cast<qint64>(moves.size()));
    }
    report = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
  } else if (result.outcome == SolveOutcome::Solved) {
    report = "solution: " + moves + "\nlength: " + std::to_string(moves.size()) +
             "\nstates: " + std::to_string(result.explored) + "\n";
  } else if (result.outcome == SolveOutcome::NoSolution) {
    report = "no solution: " + result.reason + "\n";
  } else {
    // lowerBound is the fewest presses that a solution could still have, so one less is ruled out:
    // a bound of 42 prints "no solution of 41 or fewer". The max keeps a bound of 0 from printing
    // -1.
    report = "limit reached: " + std::to_string(result.stored) + " states stored in " +
             MiB(result.memoryBytes) + ", " + std::to_string(result.explored) +
             " explored; no solution of " + std::to_string(std::max(result.lowerBound - 1, 0)) +
             " or fewer key presses, longer ones are not known; " + result.reason + "; " +
             LimitAdvice(result) + "\n";
  }
  // The report is written before the status is chosen, so a failed write leaves as a ToolError and
  // cannot pass for a solved level.
  WriteStandardOutput(report);
  switch (result.outcome) {
    case SolveOutcome::Solved: return exitSuccess;
    case SolveOutcome::NoSolution: return exitNegative;
    default: return exitLimit;
  }
}

}  // namespace velmora::tool
