// velmora-level play: load a level as the game does, press the keys of a move string, report.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "velmora/HeadlessRules.h"
#include "velmora/LevelText.h"
#include "velmora/Moves.h"

namespace velmora::tool {

namespace {

QJsonObject Report(const HeadlessRules& game) {
  QJsonArray cells;
  for (const TileCode code : game.board.cells) cells.append(static_cast<int>(code));
  return QJsonObject{
      {QStringLiteral("board"), cells},
      {QStringLiteral("player"), QJsonArray{game.playerX, game.playerY}},
      {QStringLiteral("redraws"), static_cast<qint64>(game.redraws)},
      {QStringLiteral("wins"), static_cast<qint64>(game.wins)},
  };
}

}  // namespace

int RunPlay(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Loads LEVEL as the game does, then presses one arrow key per letter of MOVES, exactly as\n"
      "the game's key handler would: U, R, D, L (either case) for Up, Right, Down, Left; white\n"
      "space is skipped. Prints the final board as a level text (docs/level-format.md) followed\n"
      "by comment lines with the player's position, the number of redraws that the key presses\n"
      "made (loading is not counted) and the number of win messages. --output writes the final\n"
      "board as a level file.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file (256 bytes)."));
  parser.addPositionalArgument(QStringLiteral("MOVES"), QStringLiteral("Move string, e.g. RRUL."));
  const QCommandLineOption json(QStringLiteral("json"),
                                QStringLiteral("Print one JSON object: board (256 codes, cell "
                                               "(x, y) at 16*y + x), player, redraws, wins."));
  parser.addOption(json);
  const QCommandLineOption output(QStringLiteral("output"),
                                  QStringLiteral("Also write the final board as the level file "
                                                 "LEVEL (replaced only when complete)."),
                                  QStringLiteral("LEVEL"));
  parser.addOption(output);
  if (!ParseCommandLine(parser, QStringLiteral("play"), arguments, 2, 2)) return 0;

  const QStringList positional = parser.positionalArguments();
  const std::vector<KeyCode> keys = ParseMoves(positional[1].toStdString());

  HeadlessRules game;
  StartLevel(game, ReadLevel(positional[0]));
  PlayMoves(game, keys);
  if (parser.isSet(output)) WriteFileAtomically(parser.value(output), LevelFileBytes(game.board));

  if (parser.isSet(json)) {
    std::fputs(QJsonDocument(Report(game)).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
  } else {
    std::fputs(FormatLevelText(game.board).c_str(), stdout);
    // The figures are comment lines, so that the whole output is a level text that pack reads.
    std::printf("; player: %d %d\n; redraws: %ld\n; wins: %ld\n", game.playerX, game.playerY,
                game.redraws, game.wins);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ToolError("cannot write to standard output");
  return 0;
}

}  // namespace velmora::tool
