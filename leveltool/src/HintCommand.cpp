// velmora-level hint: the next key of a shortest solution from the position after some moves.
#include <QCommandLineParser>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

constexpr int exitNoWin = 1;
constexpr int exitLimit = 3;

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

int RunHint(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Plays MOVES (none if left out) on LEVEL (a level file, or a level text) and tells the\n"
      "next key of a shortest solution from there, and how many key presses remain:\n"
      "  next: R   (a capital when it pushes a block)\n"
      "  remaining: N\n"
      "or 'no win from here: press R to restart' when no key presses win any more.\n"
      "Exit status: 0 with a hint, 1 when there is no win from here, 3 when the search reached\n"
      "its limit first, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  parser.addPositionalArgument(QStringLiteral("MOVES"),
                               QStringLiteral("Move string played first (optional)."),
                               QStringLiteral("[MOVES]"));
  const QCommandLineOption maxStates(QStringLiteral("max-states"),
                                     QStringLiteral("Store at most N states, 1 to 2^30."),
                                     QStringLiteral("N"));
  const QCommandLineOption text = TextOption();
  parser.addOptions({maxStates, text});
  if (!ParseCommandLine(parser, QStringLiteral("hint"), arguments, 1, 2)) return 0;

  const QStringList positional = parser.positionalArguments();
  const std::vector<KeyCode> keys =
      positional.size() == 2 ? ParseMoves(ArgumentBytes(positional[1])) : std::vector<KeyCode>{};
  SolveOptions options;
  if (parser.isSet(maxStates)) {
    options.maxStates = static_cast<std::size_t>(
        ParseWholeNumber(QStringLiteral("hint"), QStringLiteral("max-states"),
                         parser.value(maxStates), 1, qulonglong{1} << 30));
  }
  HeadlessRules game;
  StartLevel(game, ReadLevelInput(positional[0], parser.isSet(text)).level.board);
  PlayMoves(game, keys);

  // The search starts from a board as the game starts a level, so the position after the
  // moves must be the one that the game would find on that board.
  HeadlessRules restarted;
  StartLevel(restarted, game.board);
  if (restarted.playerX != game.playerX || restarted.playerY != game.playerY) {
    throw ToolError("hint: the figure stands at " + At(game.playerX, game.playerY) +
                    " on a cell where a level cannot start it (" +
                    (game.board(game.playerX, game.playerY) == PlayerOnCrumbling
                         ? std::string("on crumbling floor")
                         : std::string("not the Player that the game would find")) +
                    "); the search cannot start from there, so no hint can be given");
  }
  const SolveResult result = Solve(game.board, options);
  std::string report;
  int status = 0;
  if (result.outcome == SolveOutcome::Solved) {
    const std::string moves = MoveString(game.board, result.moves);
    report = "next: " + moves.substr(0, 1) + "\nremaining: " + std::to_string(moves.size()) + "\n";
  } else if (result.outcome == SolveOutcome::NoSolution) {
    report = "no win from here: press R to restart\n";
    status = exitNoWin;
  } else {
    report = "no hint: the search reached its limit of " + std::to_string(result.maxStates) +
             " states before it found a way to win\n";
    status = exitLimit;
  }
  WriteStandardOutput(report);
  return status;
}

}  // namespace velmora::tool
