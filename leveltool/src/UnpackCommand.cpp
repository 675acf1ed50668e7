// velmora-level unpack: turn a level file into a level text.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/OutputFile.h"

namespace velmora::tool {

int RunUnpack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads LEVEL and writes it as a level text to TEXT, or to standard output without TEXT\n"
      "or for '-'. 'velmora-level pack' turns the text back into the same 256 bytes. LEVEL may\n"
      "be a level text too: it is written again in the standard form, keeping its title, hint\n"
      "and comments. An existing regular file TEXT is only replaced with --force, since level\n"
      "texts are written by hand.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level file or text."));
  parser.addPositionalArgument(QStringLiteral("TEXT"),
                               QStringLiteral("Level text file to write (optional)."),
                               QStringLiteral("[TEXT]"));
  const QCommandLineOption title(QStringLiteral("title"),
                                 QStringLiteral("The level's title (a '; title:' line)."),
                                 QStringLiteral("TITLE"));
  const QCommandLineOption hint(QStringLiteral("hint"),
                                QStringLiteral("A hint for the player (a '; hint:' line)."),
                                QStringLiteral("HINT"));
  const QCommandLineOption force(QStringLiteral("force"),
                                 QStringLiteral("Replace TEXT if it exists."));
  const QCommandLineOption text = TextOption();
  parser.addOptions({title, hint, force, text});
  if (!ParseCommandLine(parser, QStringLiteral("unpack"), arguments, 1, 2)) return exitSuccess;

  const QStringList positional = parser.positionalArguments();
  const QString output = positional.size() == 2 ? positional[1] : QStringLiteral("-");
  // Refused before anything is read, so that nothing else happens either.
  if (!parser.isSet(force) && ClassifyOutput(FileName(output)) == OutputKind::ReplacedFile) {
    throw ToolError("unpack: '" + FileName(output) +
                    "' exists and may hold a hand-written text; give --force to replace it");
  }
  LevelText level = ReadLevelInput(positional[0], parser.isSet(text)).level;
  if (parser.isSet(title)) level.notes.title = FileName(parser.value(title));
  if (parser.isSet(hint)) level.notes.hint = FileName(parser.value(hint));
  WriteOutput(output, FormatLevelText(level));
  return exitSuccess;
}

}  // namespace velmora::tool
