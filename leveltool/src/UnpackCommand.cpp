// velmora-level unpack: turn a level file into a level text.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"

namespace velmora::tool {

// Reads a level in either form and writes it as text in one straight run. The order matters: the
// level is read first, because the check against overwriting it needs its identity; both guards
// follow, and only then is anything written. Failures leave as exceptions, so each return here
// means success.
int RunUnpack(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads LEVEL and writes it as a level text to TEXT, or to standard output without TEXT\n"
      "or for '-'. 'velmora-level pack' turns the text back into the same 256 bytes. LEVEL may\n"
      "be a level text too: it is written again in the standard form, keeping its title, hint\n"
      "and comments. An existing regular file TEXT is only replaced with --force, since level\n"
      "texts are written by hand, and never when it is LEVEL itself.\n"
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
  // A missing TEXT becomes "-", so the guards and the writer need no case of their own for it.
  const QString output = positional.size() == 2 ? positional[1] : QStringLiteral("-");
  const QString command = QStringLiteral("unpack");
  const LevelSource source = ReadLevelInput(positional[0], parser.isSet(text));
  // Comes before the --force check, so that someone who names the input as output is told that it
  // would be destroyed, and is not advised to add --force.
  RefuseOutputOverInput(command, output, positional[0], source);
  ReplaceTextOnlyWithForce(command, output, parser.isSet(force), OutputContent::LevelText);
  // Works on a copy, since the source is const; notes that no option replaces stay as they were
  // read.
  LevelText level = source.level;
  if (parser.isSet(title)) level.notes.title = NoteText(command, parser, title);
  if (parser.isSet(hint)) level.notes.hint = NoteText(command, parser, hint);
  // The whole text is built before WriteOutput is called, so an error while formatting leaves an
  // existing TEXT untouched.
  WriteOutput(output, FormatLevelText(level));
  return exitSuccess;
}

}  // namespace velmora::tool
