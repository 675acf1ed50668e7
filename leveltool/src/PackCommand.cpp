// velmora-level pack: turn a level text into a level file.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"

namespace velmora::tool {

int RunPack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads the level text TEXT ('-' for standard input), whatever its name, and writes it as\n"
      "the 256-byte level file LEVEL ('-' for standard output). A FIFO or a character device\n"
      "is written into; a regular file is replaced only by a complete file, keeping its mode:\n"
      "if TEXT is not a level or LEVEL cannot be written, an existing LEVEL stays as it was.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Level text file."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file to write."));
  if (!ParseCommandLine(parser, QStringLiteral("pack"), arguments, 2, 2)) return exitSuccess;

  const QStringList positional = parser.positionalArguments();
  const LevelSource source = ReadLevelInput(positional[0], true);
  WriteOutput(positional[1], LevelFileBytes(source.level.board));
  return exitSuccess;
}

}  // namespace velmora::tool
