// velmora-level pack: turn a level text into a level file.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"

namespace velmora::tool {

// Reads a level text and writes its board as the bytes of a level file. The input is read
// completely before the output is considered, because the check that the two are not the same
// needs the source that was read. Both refusals come before WriteOutput, so a bad text or a
// forbidden target leaves the output untouched.
int RunPack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads the level text TEXT ('-' for standard input), whatever its name, and writes it as\n"
      "the 256-byte level file LEVEL ('-' for standard output). A FIFO or a character device\n"
      "is written into; a regular file is replaced only by a complete file, keeping its mode:\n"
      "if TEXT is not a level or LEVEL cannot be written, an existing LEVEL stays as it was.\n"
      "LEVEL may not be TEXT itself, and an existing level text LEVEL (a name ending in .txt)\n"
      "is only replaced with --force.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Level text file."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file to write."));
  const QCommandLineOption force = ForceOption(QStringLiteral("LEVEL"));
  parser.addOption(force);
  const QString command = QStringLiteral("pack");
  if (!ParseCommandLine(parser, command, arguments, 2, 2)) return exitSuccess;

  const QStringList positional = parser.positionalArguments();
  // The true asks for a level text whatever the name, so this command needs no --text option.
  const LevelSource source = ReadLevelInput(positional[0], true);
  RefuseOutputOverInput(command, positional[1], positional[0], source);
  // Other marks the output as something that is not a level text, unlike in new and generate.
  ReplaceTextOnlyWithForce(command, positional[1], parser.isSet(force), OutputContent::Other);
  WriteOutput(positional[1], LevelFileBytes(source.level.board));
  return exitSuccess;
}

}  // namespace velmora::tool
