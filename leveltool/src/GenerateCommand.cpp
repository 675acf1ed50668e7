// velmora-level generate: a level to start from, proved solvable, made again by the same seed.
#include <unistd.h>

#include <QCommandLineParser>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <random>
#include <stop_token>
#include <string>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "SearchLimits.h"
#include "ToolFiles.h"
#include "velmora/Generator.h"
#include "velmora/LevelText.h"
#include "velmora/OutputFile.h"
#include "velmora/TileTable.h"

namespace velmora::tool {

namespace {

// Turns the arguments of generate into one GenerateOptions, lets Generate search for a level and
// writes the result as a level text, with notes made from the same options. Single options are
// checked as they are read, RefuseRequest then judges the request as a whole, and the output name
// is checked last, all before the long search starts. ParseKinds and ParseRoom read the two
// options that have a form of their own. The progress callback does two jobs: it shows the state
// on a terminal and enforces --time through the stop source whose token Generate was given.
const QString command = QStringLiteral("generate");

// Tile kinds by the tile table's names (any case) or characters, separated by commas: "Block,
// Water", "$~" or "$,~,socket".
CodeSet ParseKinds(const QString& list) {
  CodeSet kinds;
  // Empty parts are dropped, so "Block,,Water" gives two kinds, and a list of nothing but commas
  // gives an empty set without an error here.
  for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString item = part.trimmed();
    bool found = false;
    for (const TileInfo& tile : tileTable) {
      if (item.compare(
              QString::fromLatin1(tile.name.data(), static_cast<qsizetype>(tile.name.size())),
              Qt::CaseInsensitive) == 0) {
        // The loop goes on after a match, so table entries that share a name would all be set.
        kinds.set(tile.code);
        found = true;
      }
    }
    // The whole item is tried as a name before it is split into characters. "Block" therefore
    // stays one kind, while "$~" matches no name and is read as two characters.
    if (found) continue;
    for (const QChar c : item) {
      const std::optional<TileCode> code = TileForCharacter(c.unicode());
      if (!code) {
        std::string expected;
        for (const TileInfo& tile : tileTable) {
          // Only rated kinds are offered in the message; the parsing above does not apply this
          // filter.
          if (!RatedKinds().test(tile.code)) continue;
          expected +=
              (expected.empty() ? "" : ", ") + std::string(tile.name) + " (" + tile.character + ")";
        }
        // arg() works on the literal alone and the tile list is joined on afterwards, so no tile
        // character in the list can be taken for a place marker.
        throw ToolError(command +
                        QStringLiteral(": --tiles '%1' names no tile kind; expected "
                                       "names or characters separated by commas: ")
                            .arg(item) +
                        QString::fromStdString(expected));
      }
      kinds.set(*code);
    }
  }
  return kinds;
}

void ParseRoom(const QString& text, GenerateOptions& options) {
  // At most two digits a side keep toInt() from failing or overflowing: "10x8" gives width 10 and
  // height 8. The range of 3 to 14 is not checked here, so "99x99" passes this step.
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,2})x([0-9]{1,2})$"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) {
    throw ToolError(command + QStringLiteral(": --room '%1' is not valid; expected WIDTHxHEIGHT "
                                             "of the room's inside, such as 10x8")
                                  .arg(text));
  }
  options.width = match.captured(1).toInt();
  options.height = match.captured(2).toInt();
}

}  // namespace

// Bad arguments leave as a ToolError, not as a return value. A search that meets no request
// returns exitNegative before WriteOutput is reached, so OUT is not written then.
int RunGenerate(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Writes a new level text to OUT ('-' for standard output): a room with shaped walls and\n"
      "the tile kinds of --tiles, proved solvable, with its shortest solution ('; solution:'),\n"
      "its rating and the options that make it again in its comments. It makes --tries\n"
      "candidates, each from the best so far with one change or, now and then, anew, solves\n"
      "each, and keeps the one with the highest difficulty score that has every kind asked\n"
      "for, needs each of them (floor or wall in their place changes whether or how soon it is\n"
      "won) and takes at least --min-presses presses; then it takes away every tile that plays\n"
      "no part. The same options give the same level on every machine and with any --threads:\n"
      "the budget is counted in tries and states, never in time. --time stops it sooner with\n"
      "the best level so far, which a comment marks as cut short. It shows its progress on\n"
      "standard error if that is a terminal. An existing regular file OUT is only replaced\n"
      "with --force.\n"
      "Exit status: 0 when a level is written, 1 when no candidate met the request (nothing is\n"
      "written), 2 on any error, a request it cannot meet among them."));
  parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("Level text to write."),
                               QStringLiteral("OUT.txt"));
  const QCommandLineOption seed(QStringLiteral("seed"),
                                QStringLiteral("Start the random choices from N, 0 to 2^63 "
                                               "(default: a new seed, written in the comments)."),
                                QStringLiteral("N"));
  const QCommandLineOption tiles(
      QStringLiteral("tiles"),
      QStringLiteral("The tile kinds to use, by name or character, separated by commas (default: "
                     "Block,Water), e.g. 'Block,Socket' or '$,>'; the exit is always there."),
      QStringLiteral("LIST"));
  const QCommandLineOption room(QStringLiteral("room"),
                                QStringLiteral("The room's inside, 3 to 14 cells each way "
                                               "(default: 10x8)."),
                                QStringLiteral("WxH"));
  const QCommandLineOption minPresses(
      QStringLiteral("min-presses"),
      QStringLiteral("The shortest solution takes at least N presses (default: 0)."),
      QStringLiteral("N"));
  const QCommandLineOption tries(QStringLiteral("tries"),
                                 QStringLiteral("Make and solve N candidates, 1 to 100000 "
                                                "(default: 200)."),
                                 QStringLiteral("N"));
  const QCommandLineOption time(QStringLiteral("time"),
                                QStringLiteral("Stop after about SECONDS, 1 to 86400, with the "
                                               "best level so far."),
                                QStringLiteral("SECONDS"));
  const QCommandLineOption force(QStringLiteral("force"),
                                 QStringLiteral("Replace OUT if it exists."));
  parser.addOptions({seed, tiles, room, minPresses, tries, time, force});
  // Takes the parser before the arguments are parsed and is read only after that; the two steps
  // must keep this order.
  const SearchLimits limits(parser, QStringLiteral("each solve"),
                            QString::number(defaultGenerateStates));
  if (!ParseCommandLine(parser, command, arguments, 1, 1)) return exitSuccess;

  const SolveOptions search = limits.Read(parser, command);
  GenerateOptions options;
  options.maxStates = search.maxStates;
  options.memoryLimit = search.memoryLimit;
  options.threads = search.threads;
  // Without --seed the seed is drawn from 0 to 999999, which keeps it short to type again. It is
  // stored in the options, which GeneratedNotes receives later.
  options.seed = parser.isSet(seed) ? ParseWholeNumber(command, QStringLiteral("seed"),
                                                       parser.value(seed), 0, 1ULL << 63)
                                    : std::random_device{}() % 1000000;
  options.kinds =
      ParseKinds(parser.isSet(tiles) ? parser.value(tiles) : QStringLiteral("Block,Water"));
  if (parser.isSet(room)) ParseRoom(parser.value(room), options);
  if (parser.isSet(minPresses)) {
    // The upper bound of 1000000 also makes the narrowing to int lossless.
    options.minPresses = static_cast<int>(ParseWholeNumber(command, QStringLiteral("min-presses"),
                                                           parser.value(minPresses), 0, 1000000));
  }
  if (parser.isSet(tries)) {
    options.tries = static_cast<int>(
        ParseWholeNumber(command, QStringLiteral("tries"), parser.value(tries), 1, 100000));
  }
  // 0 stands for no time limit and cannot be typed, since the accepted range starts at 1.
  const auto seconds = parser.isSet(time) ? ParseWholeNumber(command, QStringLiteral("time"),
                                                             parser.value(time), 1, 86400)
                                          : 0;
  // Needs every field of the request filled in, so it comes after the last option is read.
  if (const std::optional<std::string> refusal = RefuseRequest(options)) {
    throw ToolError(command + QStringLiteral(": ") + QString::fromStdString(*refusal));
  }
  const QString output = parser.positionalArguments()[0];
  // Done before the search, so that an OUT that may not be replaced does not cost a finished
  // search.
  ReplaceTextOnlyWithForce(command, output, parser.isSet(force), OutputContent::LevelText);

  std::stop_source stop;
  options.stop = stop.get_token();
  const auto start = std::chrono::steady_clock::now();
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  // Captures local variables by reference, options itself among them, so it may only be called
  // while this function runs.
  options.progress = [&](const GenerateProgress& progress) {
    // The time is looked at only when progress is reported, so the search stops at the first
    // report after the limit, not exactly on it. This comes before the terminal test because
    // --time must also work with standard error redirected.
    if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds)) {
      stop.request_stop();
    }
    if (!showProgress) return;
    std::fprintf(stderr, "\rtry %d of %d", progress.tries, options.tries);
    // A negative number of presses means there is no best level yet, so its figures are left out.
    if (progress.bestPresses >= 0) {
      std::fprintf(stderr, ": best %d presses, score %d", progress.bestPresses, progress.bestScore);
    }
    // Erases the rest of the line; otherwise "score 9" written over "score 10" would leave a stray
    // digit.
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
  };
  const Generated level = Generate(options);
  // Clears the progress line so that the next message or prompt starts on an empty one.
  if (showProgress) std::fputs("\r\033[K", stderr);
  if (level.outcome == GenerateOutcome::NotMet) {
    std::fprintf(stderr, "velmora-level: generate: %s; nothing was written\n",
                 level.reason.c_str());
    return exitNegative;
  }
  WriteOutput(output, FormatLevelText(level.board, GeneratedNotes(level, options)));
  return exitSuccess;
}

}  // namespace velmora::tool
