// velmora-level rate: how hard levels are, from their shortest solutions and state spaces.
#include <unistd.h>

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "SearchLimits.h"
#include "TextTable.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/Rating.h"
#include "velmora/TileTable.h"

namespace velmora::tool {

namespace {

// Rates levels by their shortest solutions and state spaces, and prints a table with notes or a
// JSON array. RunRate reads all levels first, then hands one board at a time to RateLevel; Row,
// Notes and Json each turn the resulting Rating into their own form, and the output is written
// once at the end. Whether the state space was explored completely decides which figures are
// exact, which are bounds and which are left out. LostAfter, FewestToLost and LostMoves take their
// answer from the full exploration when it is complete, and otherwise from the search near the
// start.
std::string Names(const CodeSet& kinds) { return KindWords(kinds); }

// The names come in the order of tileTable, so equal sets give equal arrays. A code in the set
// that has no entry in the table is left out.
QJsonArray NameList(const CodeSet& kinds) {
  QJsonArray names;
  for (const TileInfo& tile : tileTable) {
    if (kinds.test(tile.code))
      names.append(QString::fromLatin1(tile.name.data(), static_cast<qsizetype>(tile.name.size())));
  }
  return names;
}

// Gives one decimal, so 1 of 3 is "33.3%", and 1 of 3000 is "0.0%" although the part is not zero.
// An empty whole gives "0.0%" instead of a division by zero.
std::string Percent(std::uint64_t part, std::uint64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// A figure after a mark such as ">": built by appending, which g++ 12 does not wrongly warn
// about (-Wrestrict) as it does for the sum of a literal and a number's text.
std::string Marked(const char* mark, std::uint64_t figure) {
  std::string text = mark;
  text += std::to_string(figure);
  return text;
}

// The guard for the lost figures of rating.space: lost, firstLost and lostMoves are read only
// where this holds. Without it, space.states is a lower bound and not a count.
bool Complete(const Rating& rating) { return rating.space.outcome == ExploreOutcome::Complete; }

// The fewest presses to a lost state, as far as it is known: "never" when none is lost, "<=N"
// when a lost state is known but nearer ones were not all settled, ">N" when none lies within
// the presses looked at, "?" when that is not known.
std::string LostAfter(const Rating& rating) {
  if (Complete(rating)) {
    // A negative firstLost stands for no lost state at all; 0 is a real figure and is printed as
    // "0".
    return rating.space.firstLost < 0 ? "never" : std::to_string(rating.space.firstLost);
  }
  if (!rating.nearLost) return "?";
  switch (rating.nearLost->outcome) {
    case LostStateSearch::Outcome::Found:
      // With 7 presses this gives "7" when the figure is known to be the fewest, and "<=7" when a
      // nearer lost state may still exist.
      return Marked(rating.nearLost->fewest ? "" : "<=",
                    static_cast<std::uint64_t>(rating.nearLost->presses));
    case LostStateSearch::Outcome::NoneWithin: return Marked(">", nearLostPresses);
    // Leaves the switch for the same "?" that a rating without a near search gets.
    case LostStateSearch::Outcome::Unknown: break;
  }
  return "?";
}

// The fewest presses from the start to a lost state, where they are known exactly.
std::optional<int> FewestToLost(const Rating& rating) {
  if (Complete(rating)) {
    // No lost state gives an empty result, just as an unknown figure does; a caller that must tell
    // the two apart needs LostAfter, which says "never" or "?".
    if (rating.space.firstLost < 0) return std::nullopt;
    return rating.space.firstLost;
  }
  // A lost state that was found but not proved nearest gives only an upper bound, so it is not
  // returned as a figure.
  if (rating.nearLost && rating.nearLost->outcome == LostStateSearch::Outcome::Found &&
      rating.nearLost->fewest) {
    return rating.nearLost->presses;
  }
  return std::nullopt;
}

// Unlike FewestToLost, this accepts a lost state that may not be the nearest. A level can
// therefore have moves to show while its exact figure is missing. Both callers leave out an empty
// list.
std::vector<KeyCode> LostMoves(const Rating& rating) {
  if (Complete(rating)) return rating.space.lostMoves;
  if (rating.nearLost && rating.nearLost->outcome == LostStateSearch::Outcome::Found) {
    return rating.nearLost->moves;
  }
  return {};
}

// Builds up to three parts joined by "; ". Red herrings are defined against a solution, so without
// one the same set is called "touched in play". The text stays empty when the level is not solved
// and both sets are empty.
std::string Tiles(const Rating& rating) {
  std::string text;
  if (rating.solve.outcome == SolveOutcome::Solved) {
    // The solved case always writes something, even "touched nothing", so the red herrings can be
    // appended with a separator unconditionally.
    text = "touched " + (rating.solution.touched.none() ? std::string("nothing")
                                                        : Names(rating.solution.touched));
    if (rating.redHerrings.any()) text += "; red herrings " + Names(rating.redHerrings);
  } else if (rating.redHerrings.any()) {
    text = "touched in play " + Names(rating.redHerrings);
  }
  if (rating.untouched.any()) {
    if (!text.empty()) text += "; ";
    // Only a complete exploration proves that no play touches a kind; otherwise the wording is
    // limited to the states found.
    text += (Complete(rating) ? "decoration " : "not touched in the states found ") +
            Names(rating.untouched);
  }
  return text;
}

// The cells have to stay in the order of the heading row in RunRate, since nothing but position
// ties a figure to its column.
std::vector<std::string> Row(const std::string& name, const Rating& rating) {
  const bool solved = rating.solve.outcome == SolveOutcome::Solved;
  // The score and the solution figures mean something only for a solved level, so the others show
  // "-" instead of a number.
  const auto figure = [&](int value) { return solved ? std::to_string(value) : std::string("-"); };
  const StateSpace& space = rating.space;
  // An exploration that stopped with 5000 states gives ">5000", a complete one "5000".
  const std::string states = Marked(Complete(rating) ? "" : ">", space.states);
  std::string bfs = "-";
  // A count above zero means that the exploration met a win. Without one, a complete exploration
  // leaves "-", while one that stopped after 1200 explored states gives ">1200", because a win
  // could only come later.
  if (space.exploredBeforeWin > 0) {
    bfs = std::to_string(space.exploredBeforeWin);
  } else if (!Complete(rating)) {
    bfs = Marked(">", space.explored);
  }
  return {name,
          figure(rating.score),
          figure(rating.solution.presses),
          figure(rating.solution.pushes),
          figure(rating.solution.blocksMoved),
          states,
          Complete(rating) ? Percent(space.lost, space.states) : "-",
          LostAfter(rating),
          bfs,
          Tiles(rating)};
}

// What the table cannot say: why a level is not solved, what stopped the exploration, and
// which presses lose the level soonest.
std::vector<std::string> Notes(const std::string& name, const Board& level, const Rating& rating) {
  std::vector<std::string> notes;
  if (rating.solve.outcome == SolveOutcome::Solved) {
    notes.push_back(name + ": shortest solution " + MoveString(level, rating.solve.moves));
  } else {
    // The reason is added both for a level proved to have no solution and for a search that
    // stopped early; the wording before it keeps the two apart.
    notes.push_back(
        name +
        (rating.solve.outcome == SolveOutcome::NoSolution ? ": no solution: " : ": not solved: ") +
        rating.solve.reason);
  }
  if (!Complete(rating)) {
    std::string note = name + ": more than " + std::to_string(rating.space.states) +
                       " reachable states (" + rating.space.reason +
                       "), so the share of lost states is not known";
    // The near search is mentioned only inside this branch, because a complete exploration already
    // settles every reachable state.
    if (rating.nearLost) {
      note +=
          "; of the " + std::to_string(rating.nearLost->states) + " states within " +
          std::to_string(nearLostPresses) + " presses of the start, " +
          (rating.nearLost->outcome == LostStateSearch::Outcome::Found ? std::string("one is lost")
           : rating.nearLost->outcome == LostStateSearch::Outcome::NoneWithin
               ? std::string("none is lost")
               : "not all could be settled (" + rating.nearLost->reason + ")");
    }
    notes.push_back(note);
  }
  const std::vector<KeyCode> lost = LostMoves(rating);
  if (!lost.empty()) notes.push_back(name + ": lost after " + MoveString(level, lost));
  return notes;
}

// Figures that are not known are left out, where the table has "-" or a mark. A reader of the JSON
// therefore has to test for a key, and can use outcome and statesComplete to see which ones to
// expect.
QJsonObject Json(const std::string& name, const LevelSource& source, const Rating& rating) {
  const Board& level = source.level.board;
  const StateSpace& space = rating.space;
  QJsonObject object{
      {QStringLiteral("level"), QString::fromStdString(name)},
      {QStringLiteral("title"), QString::fromStdString(source.level.notes.title)},
      {QStringLiteral("outcome"),
       rating.solve.outcome == SolveOutcome::Solved       ? QStringLiteral("solved")
       : rating.solve.outcome == SolveOutcome::NoSolution ? QStringLiteral("no solution")
                                                          : QStringLiteral("limit reached")},
      {QStringLiteral("kinds"), NameList(rating.kinds)},
      {QStringLiteral("redHerrings"), NameList(rating.redHerrings)},
      {QStringLiteral("states"), static_cast<qint64>(space.states)},
      {QStringLiteral("statesComplete"), Complete(rating)},
      {QStringLiteral("explored"), static_cast<qint64>(space.explored)},
  };
  // The key itself carries the certainty: the same set is "decoration" after a complete
  // exploration and "untouched" otherwise, so an object has one of them and not both.
  object.insert(Complete(rating) ? QStringLiteral("decoration") : QStringLiteral("untouched"),
                NameList(rating.untouched));
  if (rating.solve.outcome == SolveOutcome::Solved) {
    object.insert(QStringLiteral("solution"),
                  QString::fromStdString(MoveString(level, rating.solve.moves)));
    object.insert(QStringLiteral("presses"), rating.solution.presses);
    object.insert(QStringLiteral("pushes"), rating.solution.pushes);
    object.insert(QStringLiteral("blocksMoved"), rating.solution.blocksMoved);
    object.insert(QStringLiteral("score"), rating.score);
    object.insert(QStringLiteral("touched"), NameList(rating.solution.touched));
  } else {
    object.insert(QStringLiteral("reason"), QString::fromStdString(rating.solve.reason));
  }
  // A zero here means that no win was met, so the key is left out instead of giving a misleading
  // 0.
  if (space.exploredBeforeWin > 0) {
    object.insert(QStringLiteral("exploredBeforeWin"),
                  static_cast<qint64>(space.exploredBeforeWin));
  }
  if (Complete(rating)) {
    object.insert(QStringLiteral("lostStates"), static_cast<qint64>(space.lost));
    // The share is a plain fraction: 3 lost states of 12 give 0.25, where the table prints
    // "25.0%". No states give 0.0, as in Percent.
    object.insert(QStringLiteral("lostShare"),
                  space.states == 0
                      ? 0.0
                      : static_cast<double>(space.lost) / static_cast<double>(space.states));
  } else {
    object.insert(QStringLiteral("statesReason"), QString::fromStdString(space.reason));
  }
  // The number is present only when it is exact. The firstLostText below is always there and also
  // covers "never", bounds such as "<=7", and "?".
  if (const std::optional<int> fewest = FewestToLost(rating)) {
    object.insert(QStringLiteral("firstLost"), *fewest);
  }
  const std::string lostAfter = LostAfter(rating);
  if (const std::vector<KeyCode> lost = LostMoves(rating); !lost.empty()) {
    object.insert(QStringLiteral("lostMoves"), QString::fromStdString(MoveString(level, lost)));
  }
  object.insert(QStringLiteral("firstLostText"), QString::fromStdString(lostAfter));
  return object;
}

}  // namespace

int RunRate(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Rates how hard each LEVEL (a level file or text) is, on the game's own rules, and prints\n"
      "a table with a row per level:\n"
      "  SCORE       the difficulty score: presses + 2 x pushes + 5 x blocks + 3 x the tile\n"
      "              kinds other than blocks and the exit that the shortest solution touches\n"
      "  PRESSES, PUSHES, BLOCKS\n"
      "              the shortest solution's key presses, pushes, and different blocks pushed\n"
      "  STATES      the states reachable from the start (>N: more than the limits hold)\n"
      "  LOST        the share of them from which the exit can no longer be reached\n"
      "  LOST AFTER  the fewest presses from the start to such a state ('never': none is lost)\n"
      "  BFS         the states a breadth-first search explores up to its first win\n"
      "  TILES       the tile kinds the shortest solution touches; red herrings, which other\n"
      "              plays touch and it does not; decoration, which no play can touch\n"
      "Below the table: each level's shortest solution, the presses that lose it soonest, and\n"
      "what the limits left unknown. Where the states are too many to explore within the\n"
      "limits, the share of lost states is not given, and a lost state is looked for among the\n"
      "states within 10 presses of the start. A state is the board and the player's position;\n"
      "a hidden wall or sealing block that a bump has turned into the wall it acted as makes no\n"
      "new state. The limits apply to the solve and to the exploration each.\n"
      "Exit status: 0 when every level is solved, 1 when a level has no solution or its solve\n"
      "reached a limit, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level files or texts."),
                               QStringLiteral("LEVEL..."));
  // The constructor adds its options to the parser, so this has to stand before ParseCommandLine;
  // Read can take the values only afterwards.
  const SearchLimits limits(parser, QStringLiteral("each search"));
  const QCommandLineOption json(
      QStringLiteral("json"),
      QStringLiteral("Print a JSON array with an object per level: level, title, outcome, "
                     "solution, presses, pushes, blocksMoved, score, touched, kinds, redHerrings, "
                     "decoration (or untouched when the states are not complete), states, "
                     "statesComplete, explored, exploredBeforeWin, lostStates, lostShare, "
                     "firstLost, firstLostText, lostMoves, reason, statesReason."));
  const QCommandLineOption text = TextOption();
  parser.addOptions({json, text});
  if (!ParseCommandLine(parser, QStringLiteral("rate"), arguments, 1, 1 << 20)) return exitSuccess;
  // Not const, because the loop below gives the options a new progress callback for each level.
  SolveOptions options = limits.Read(parser, QStringLiteral("rate"));

  // Every level is read before any is rated, so that a bad name fails at once.
  std::vector<std::pair<std::string, LevelSource>> levels;
  for (const QString& argument : parser.positionalArguments()) {
    levels.emplace_back(InputName(argument), ReadLevelInput(argument, parser.isSet(text)));
    // How many states fit depends on the board, so the limit is checked against each level. One
    // level that cannot hold the asked number refuses the whole run before any search starts.
    RefuseStateLimitBeyond(QStringLiteral("rate"), options,
                           MaxStatesWithin(levels.back().second.level.board, options.memoryLimit));
  }
  // Progress is drawn only on a terminal, so that a redirected error stream does not fill up with
  // carriage returns and escape codes.
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  std::vector<std::vector<std::string>> rows{{"LEVEL", "SCORE", "PRESSES", "PUSHES", "BLOCKS",
                                              "STATES", "LOST", "LOST AFTER", "BFS", "TILES"}};
  std::vector<std::string> notes;
  QJsonArray objects;
  bool unsolved = false;
  for (const auto& [name, source] : levels) {
    if (showProgress) {
      // The callback holds a reference to this level's name. That holds because levels no longer
      // changes and the callback is replaced before the next RateLevel call.
      options.progress = [&name](const SolveProgress& progress) {
        // The carriage return puts each report over the one before, on one line without a newline.
        std::fprintf(stderr, "\r%s: %llu states, %d presses deep ", name.c_str(),
                     static_cast<unsigned long long>(progress.stored), progress.depth);
        std::fflush(stderr);
      };
    }
    const Rating rating = RateLevel(source.level.board, options);
    // Returns to the start of the line and erases it, so that no leftover progress stands in front
    // of a later message.
    if (showProgress) std::fputs("\r\033[K", stderr);
    // Once set it stays set: a single level without a solution, or stopped by a limit, decides the
    // exit status of the run.
    unsolved = unsolved || rating.solve.outcome != SolveOutcome::Solved;
    rows.push_back(Row(name, rating));
    for (std::string& note : Notes(name, source.level.board, rating)) notes.push_back(note);
    objects.append(Json(name, source, rating));
  }
  // Nothing is printed before all levels are rated, so an exception on a later level leaves no
  // partial table or array on standard output.
  if (parser.isSet(json)) {
    WriteStandardOutput(QJsonDocument(objects).toJson(QJsonDocument::Compact).toStdString() + "\n");
  } else {
    std::string report = FormatTable(rows, {false, true, true, true, true, true, true, true, true});
    for (const std::string& note : notes) report += note + "\n";
    WriteStandardOutput(report);
  }
  return unsolved ? exitNegative : exitSuccess;
}

}  // namespace velmora::tool
