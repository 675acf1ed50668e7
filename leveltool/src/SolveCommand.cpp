// velmora-level solve: find the fewest key presses that show the win message on a level.
#include <unistd.h>

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <string>

#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

constexpr int exitNoSolution = 1;
constexpr int exitLimit = 3;
constexpr qulonglong largestLimit = qulonglong{1} << 30;

const char* OutcomeName(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::Solved: return "solved";
    case SolveOutcome::NoSolution: return "no solution";
    default: return "limit reached";
  }
}

void PrintProgress(const SolveProgress& progress) {
  std::fprintf(stderr, "\rexplored %llu states, depth %d ",
               static_cast<unsigned long long>(progress.explored), progress.depth);
  std::fflush(stderr);
}

}  // namespace

int RunSolve(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Finds a shortest solution of LEVEL (a level file or text): the fewest arrow key presses,\n"
      "from the level as the game loads it, after which the win message has been shown (the last\n"
      "press shows it). The search tries every reachable state of the whole board on the game's\n"
      "own rules; the restart key is never part of a solution.\n"
      "Prints, when solved:\n"
      "  solution: MOVES   (for 'velmora-level play'; pushes are capitals: uRRdL)\n"
      "  length: N\n"
      "  states: N         (states explored)\n"
      "when there is none: 'no solution: N states explored'; when the state limit stopped the\n"
      "search first: 'limit reached: ...', since the answer is then not known. While it runs it\n"
      "shows the states explored and the depth on standard error, if that is a terminal.\n"
      "Exit status: 0 solved, 1 no solution, 3 limit reached before the answer was known,\n"
      "2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  const QCommandLineOption maxStatesOption(
      QStringLiteral("max-states"),
      QStringLiteral(
          "Store at most N distinct states, 1 to %1 (default: as many as fit in %2 MiB).")
          .arg(largestLimit)
          .arg(memoryBudget >> 20),
      QStringLiteral("N"));
  parser.addOption(maxStatesOption);
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral("Print one JSON object: outcome (\"solved\", \"no solution\", \"limit "
                     "reached\"), solution, length, states (explored), stored, depth, maxStates."));
  parser.addOption(json);
  const QCommandLineOption text = TextOption();
  parser.addOption(text);
  if (!ParseCommandLine(parser, QStringLiteral("solve"), arguments, 1, 1)) return 0;

  SolveOptions options;
  if (parser.isSet(maxStatesOption)) {
    options.maxStates = static_cast<std::size_t>(
        ParseWholeNumber(QStringLiteral("solve"), QStringLiteral("max-states"),
                         parser.value(maxStatesOption), 1, largestLimit));
  }
  const Board level =
      ReadLevelInput(parser.positionalArguments()[0], parser.isSet(text)).level.board;
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  if (showProgress) options.progress = PrintProgress;
  const SolveResult result = Solve(level, options);
  if (showProgress && result.explored >= (1 << 16)) std::fputs("\n", stderr);

  const std::string moves = MoveString(level, result.moves);
  std::string report;
  if (parser.isSet(json)) {
    QJsonObject object{
        {QStringLiteral("outcome"), QString::fromLatin1(OutcomeName(result.outcome))},
        {QStringLiteral("states"), static_cast<qint64>(result.explored)},
        {QStringLiteral("stored"), static_cast<qint64>(result.stored)},
        {QStringLiteral("depth"), result.depth},
        {QStringLiteral("maxStates"), static_cast<qint64>(result.maxStates)},
    };
    if (result.outcome == SolveOutcome::Solved) {
      object.insert(QStringLiteral("solution"), QString::fromStdString(moves));
      object.insert(QStringLiteral("length"), static_cast<qint64>(moves.size()));
    }
    report = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
  } else if (result.outcome == SolveOutcome::Solved) {
    report = "solution: " + moves + "\nlength: " + std::to_string(moves.size()) +
             "\nstates: " + std::to_string(result.explored) + "\n";
  } else if (result.outcome == SolveOutcome::NoSolution) {
    report = "no solution: " + std::to_string(result.explored) + " states explored\n";
  } else {
    report = "limit reached: " + std::to_string(result.stored) + " states stored (--max-states " +
             std::to_string(result.maxStates) + "), " + std::to_string(result.explored) +
             " explored; no solution of " + std::to_string(result.depth) +
             " or fewer key presses, longer ones are not known\n";
  }
  WriteStandardOutput(report);
  switch (result.outcome) {
    case SolveOutcome::Solved: return 0;
    case SolveOutcome::NoSolution: return exitNoSolution;
    default: return exitLimit;
  }
}

}  // namespace velmora::tool
