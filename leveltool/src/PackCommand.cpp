// velmora-level pack: turn a level text into a level file.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ToolFiles.h"
#include "velmora/LevelText.h"

namespace velmora::tool {

int RunPack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads the level text TEXT (docs/level-format.md; '-' for standard input) and writes it\n"
      "as the 256-byte level file LEVEL. LEVEL is replaced only by a complete file: if TEXT is\n"
      "not a level or LEVEL cannot be written, an existing LEVEL stays as it was.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Level text file."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file to write."));
  if (!ParseCommandLine(parser, QStringLiteral("pack"), arguments, 2, 2)) return 0;

  const QStringList positional = parser.positionalArguments();
  const std::string text = ReadTextFile(positional[0]);
  const Board board = ParseLevelText(text, TextSourceName(positional[0]));
  WriteFileAtomically(positional[1], LevelFileBytes(board));
  return 0;
}

}  // namespace velmora::tool
