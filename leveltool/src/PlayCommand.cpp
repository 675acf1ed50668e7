// velmora-level play: load a level as the game does, press the keys of a move string, report.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "Trace.h"
#include "velmora/HeadlessRules.h"
#include "velmora/LevelText.h"
#include "velmora/Moves.h"

namespace velmora::tool {

namespace {

// Replays a move string on a level and reports where the game ends up, as a level text with
// comment lines or as JSON. RunPlay parses the arguments, checks the output name, loads the board
// into one HeadlessRules and has TracePlay press the keys on it. That game and the returned press
// reports are the shared data: Report and TraceLines only read them, so they have to run after the
// play. The final board can also go to a file of its own, written before the report is printed.
QJsonArray Position(int x, int y) { return QJsonArray{x, y}; }

// The board, player and counters describe the game after the last key, while moves and trace come
// from the presses and appear only with trace set. The counters are cast to qint64 because
// QJsonValue has no constructor for unsigned 64-bit numbers.
QJsonObject Report(const HeadlessRules& game, const std::vector<KeyPressReport>& presses,
                   bool trace) {
  QJsonArray cells;
  // The codes keep the board's storage order, which the --json help gives as 16*y + x: cell (3, 2)
  // is element 16*2 + 3 = 35.
  for (const TileCode code : game.board.cells) cells.append(static_cast<int>(code));
  QJsonObject report{
      {QStringLiteral("board"), cells},
      {QStringLiteral("player"), Position(game.playerX, game.playerY)},
      {QStringLiteral("redraws"), static_cast<qint64>(game.redraws)},
      {QStringLiteral("wins"), static_cast<qint64>(game.wins)},
  };
  if (trace) {
    report.insert(QStringLiteral("moves"), QString::fromStdString(MoveString(presses)));
    QJsonArray steps;
    for (const KeyPressReport& press : presses) {
      // MoveString gets a list of one press, so its first character is that press's letter; a push
      // gives a capital, as in the moves string.
      steps.append(QJsonObject{
          {QStringLiteral("key"), QString(QChar::fromLatin1(MoveString({press})[0]))},
          {QStringLiteral("what"), QString::fromStdString(press.what)},
          {QStringLiteral("pushed"), press.pushed},
          {QStringLiteral("won"), press.won},
          {QStringLiteral("player"), Position(press.x, press.y)},
      });
    }
    report.insert(QStringLiteral("trace"), steps);
  }
  return report;
}

std::string TraceLines(const std::vector<KeyPressReport>& presses) {
  std::string lines;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const KeyPressReport& press = presses[i];
    // Presses are numbered from 1, so the first one starts with "; 1 ". The semicolon makes the
    // line a comment, which keeps the level text that follows it readable.
    lines += "; " + std::to_string(i + 1) + " " + MoveString({press}) + ": " + press.what +
             "; player at (" + std::to_string(press.x) + ", " + std::to_string(press.y) + ")\n";
  }
  return lines;
}

}  // namespace

// Both returns give exitSuccess, so an error has to leave as an exception for the caller to turn
// into the status 2 that the help text promises.
int RunPlay(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Loads LEVEL (a level file, or a level text) as the game does, then presses one arrow key\n"
      "per letter of MOVES, exactly as the game's key handler would: U, R, D, L (either case)\n"
      "for Up, Right, Down, Left; white space is skipped. Prints the final board as a level\n"
      "text followed by comment lines with the player's position, the number of redraws that\n"
      "the key presses made (loading is not counted) and the number of win messages. --trace\n"
      "first prints one comment line per key press: the key,\n"
      "what it did and where the player is afterwards; the winning key's line says 'won'.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  parser.addPositionalArgument(QStringLiteral("MOVES"), QStringLiteral("Move string, e.g. RRUL."));
  const QCommandLineOption json(QStringLiteral("json"),
                                QStringLiteral("Print one JSON object: board (256 codes, cell "
                                               "(x, y) at 16*y + x), player, redraws, wins; "
                                               "with --trace also moves (pushes as capitals) "
                                               "and trace, the key presses."));
  const QCommandLineOption trace(QStringLiteral("trace"),
                                 QStringLiteral("Tell what each key press did."));
  const QCommandLineOption output(QStringLiteral("output"),
                                  QStringLiteral("Also write the final board as the level file "
                                                 "FILE ('-' for standard output); not LEVEL "
                                                 "itself."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption text = TextOption();
  const QCommandLineOption force = ForceOption(QStringLiteral("FILE"));
  parser.addOptions({json, trace, output, text, force});
  const QString command = QStringLiteral("play");
  // Exactly two positional arguments are asked for here, and the lookups of positional[0] and
  // positional[1] below rely on it.
  if (!ParseCommandLine(parser, command, arguments, 2, 2)) return exitSuccess;

  const QStringList positional = parser.positionalArguments();
  const std::vector<KeyCode> keys = ParseMoves(ArgumentBytes(positional[1]));
  const LevelSource source = ReadLevelInput(positional[0], parser.isSet(text));
  // Both refusals come before the play and before any write; the first needs the level source
  // already read, to compare the output with it.
  if (parser.isSet(output)) {
    RefuseOutputOverInput(command, parser.value(output), positional[0], source);
    ReplaceTextOnlyWithForce(command, parser.value(output), parser.isSet(force),
                             OutputContent::Other);
  }
  HeadlessRules game;
  // The redraws are reported straight from the game, without subtracting those of loading, so the
  // count has to stand at zero once StartLevel returns.
  StartLevel(game, source.level.board);
  // TracePlay changes game in place; from here on its board is the final one.
  const std::vector<KeyPressReport> presses = TracePlay(game, keys);
  // With '-' as FILE the level bytes go to standard output ahead of the report.
  if (parser.isSet(output)) WriteOutput(parser.value(output), LevelFileBytes(game.board));

  std::string report;
  if (parser.isSet(json)) {
    report = QJsonDocument(Report(game, presses, parser.isSet(trace)))
                 .toJson(QJsonDocument::Compact)
                 .toStdString() +
             "\n";
  } else {
    if (parser.isSet(trace)) report = TraceLines(presses);
    // The figures are comment lines, so that the whole output is a level text that pack reads.
    report += FormatLevelText(game.board) + "; player: " + std::to_string(game.playerX) + " " +
              std::to_string(game.playerY) + "\n; redraws: " + std::to_string(game.redraws) +
              "\n; wins: " + std::to_string(game.wins) + "\n";
  }
  WriteStandardOutput(report);
  return exitSuccess;
}

}  // namespace velmora::tool
