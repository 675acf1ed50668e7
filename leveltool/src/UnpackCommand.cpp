// velmora-level unpack: turn a level file into a level text.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "velmora/LevelText.h"

namespace velmora::tool {

int RunUnpack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads the level file LEVEL and writes it as a level text (docs/level-format.md) to TEXT,\n"
      "or to standard output without TEXT or for '-'. 'velmora-level pack' turns the text back "
      "into the\n"
      "same 256 bytes.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file (256 bytes)."));
  parser.addPositionalArgument(QStringLiteral("TEXT"),
                               QStringLiteral("Level text file to write (optional)."),
                               QStringLiteral("[TEXT]"));
  const QCommandLineOption title(QStringLiteral("title"),
                                 QStringLiteral("Write a title comment line."),
                                 QStringLiteral("TITLE"));
  parser.addOption(title);
  if (!ParseCommandLine(parser, QStringLiteral("unpack"), arguments, 1, 2)) return 0;

  const QStringList positional = parser.positionalArguments();
  const Board board = ReadLevel(positional[0]);
  const std::string text = FormatLevelText(board, {parser.value(title).toStdString(), {}, {}});
  if (positional.size() == 1 || positional[1] == QLatin1String("-")) {
    WriteStandardOutput(text);
  } else {
    WriteFileAtomically(positional[1], QByteArray::fromStdString(text));
  }
  return 0;
}

}  // namespace velmora::tool
