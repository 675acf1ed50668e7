// velmora-level hint: the next key of a shortest solution from the position after some moves.
#include <QCommandLineParser>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "SearchLimits.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/Direction.h"
#include "velmora/HeadlessRules.h"
#include "velmora/Moves.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

// How far hint looks on its own before the figure stands where a search can start.
constexpr std::size_t maxLocalStates = 20000;

enum class Found { Win, NoWin, Limit };

struct Continuation {
  Found found = Found::NoWin;
  std::vector<KeyCode> keys;  // a shortest way to win, when found is Win
  std::string limit;          // when found is Limit: what stopped the search, and what to raise
};

// Whether the search can start from this state: the game, starting a level of this board,
// would put the figure where it stands.
bool SearchCanStart(const HeadlessRules& game) {
  HeadlessRules started;
  StartLevel(started, game.board);
  return started.playerX == game.playerX && started.playerY == game.playerY;
}

std::string StateKey(const HeadlessRules& game) {
  std::string key(reinterpret_cast<const char*>(game.board.cells.data()), game.board.cells.size());
  key += static_cast<char>(game.playerX);
  key += static_cast<char>(game.playerY);
  return key;
}

// A shortest way to win from `from`. The search starts from boards as the game starts a level;
// where the figure stands where no level can start it (on crumbling floor, which the game's
// start-up does not find), the key presses are tried one by one on the rules until it stands
// where the search can start, and the shortest of the ways through those states wins.
Continuation ShortestContinuation(const HeadlessRules& from, const SolveOptions& options) {
  Continuation best;
  std::string limited;
  const auto offer = [&best](std::vector<KeyCode> keys) {
    if (best.found != Found::Win || keys.size() < best.keys.size()) {
      best.found = Found::Win;
      best.keys = std::move(keys);
    }
  };
  const auto solveFrom = [&](const HeadlessRules& state, const std::vector<KeyCode>& before) {
    const SolveResult result = Solve(state.board, options);
    if (result.outcome == SolveOutcome::Solved) {
      std::vector<KeyCode> keys = before;
      keys.insert(keys.end(), result.moves.begin(), result.moves.end());
      offer(std::move(keys));
    } else if (result.outcome != SolveOutcome::NoSolution && limited.empty()) {
      limited = result.reason + "; " + LimitAdvice(result);
    }
  };
  if (SearchCanStart(from)) {
    solveFrom(from, {});
  } else {
    std::vector<std::pair<HeadlessRules, std::vector<KeyCode>>> layer{{from, {}}};
    std::set<std::string> seen{StateKey(from)};
    for (std::size_t depth = 0; !layer.empty(); ++depth) {
      // Every way on needs at least one more key press than the states of this layer have.
      if (best.found == Found::Win && depth + 1 >= best.keys.size()) break;
      std::vector<std::pair<HeadlessRules, std::vector<KeyCode>>> next;
      for (const auto& [state, keys] : layer) {
        for (const Direction direction : directions) {
          const KeyCode key = KeyOf(direction);
          HeadlessRules after = state;
          const long wins = after.wins;
          PlayMoves(after, {key});
          std::vector<KeyCode> path = keys;
          path.push_back(key);
          if (after.wins > wins) {
            offer(std::move(path));
          } else if (SearchCanStart(after)) {
            solveFrom(after, path);
          } else if (seen.insert(StateKey(after)).second) {
            if (seen.size() > maxLocalStates) {
              return {Found::Limit,
                      {},
                      "more than " + std::to_string(maxLocalStates) +
                          " states before the figure stands where a search can start"};
            }
            next.emplace_back(std::move(after), std::move(path));
          }
        }
      }
      layer = std::move(next);
    }
  }
  if (best.found == Found::Win) return best;
  if (!limited.empty()) return {Found::Limit, {}, limited};
  return {Found::NoWin, {}, {}};
}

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
  const SearchLimits limits(parser, QStringLiteral("each search"));
  const QCommandLineOption text = TextOption();
  parser.addOption(text);
  if (!ParseCommandLine(parser, QStringLiteral("hint"), arguments, 1, 2)) return exitSuccess;

  const QStringList positional = parser.positionalArguments();
  const std::vector<KeyCode> keys =
      positional.size() == 2 ? ParseMoves(ArgumentBytes(positional[1])) : std::vector<KeyCode>{};
  const SolveOptions options = limits.Read(parser, QStringLiteral("hint"));
  HeadlessRules game;
  StartLevel(game, ReadLevelInput(positional[0], parser.isSet(text)).level.board);
  PlayMoves(game, keys);
  RefuseStateLimitBeyond(QStringLiteral("hint"), options,
                         MaxStatesWithin(game.board, options.memoryLimit));

  const Continuation way = ShortestContinuation(game, options);
  std::string report;
  int status = exitSuccess;
  if (way.found == Found::Win) {
    HeadlessRules replay = game;
    const std::string moves = MoveString(TracePlay(replay, way.keys));
    report = "next: " + moves.substr(0, 1) + "\nremaining: " + std::to_string(moves.size()) + "\n";
  } else if (way.found == Found::NoWin) {
    report = "no win from here: press R to restart\n";
    status = exitNegative;
  } else {
    report =
        "no hint: the search reached its limit before it found a way to win: " + way.limit + "\n";
    status = exitLimit;
  }
  WriteStandardOutput(report);
  return status;
}

}  // namespace velmora::tool
