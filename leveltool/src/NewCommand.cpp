// velmora-level new: a level text to start from, a walled room with a player and an exit.
#include <QCommandLineParser>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/LevelText.h"
#include "velmora/NewLevel.h"

namespace velmora::tool {

// Writes the fixed board of NewLevelBoard as a level text, with the title and hint given on the
// command line as its notes. The notes are checked first, then whether the output may be replaced,
// and only then is anything written, so a refused title or hint leaves an existing file alone.
// Errors leave as exceptions; the function itself returns only exitSuccess, for help as well as
// for a written level.
int RunNew(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Writes a new level text to TEXT ('-' for standard output): a room walled all round, the\n"
      "player at (2, 8) and the exit at (13, 8), as the editor's new level, to edit from there.\n"
      "An existing regular file TEXT is only replaced with --force.\n"
      "Exit status: 0 on success, 2 on any error."));
  parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Level text to write."));
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The level's title."),
                                 QStringLiteral("TITLE"));
  const QCommandLineOption hint(QStringLiteral("hint"), QStringLiteral("A hint for the player."),
                                QStringLiteral("HINT"));
  const QCommandLineOption force(QStringLiteral("force"),
                                 QStringLiteral("Replace TEXT if it exists."));
  parser.addOptions({title, hint, force});
  const QString command = QStringLiteral("new");
  if (!ParseCommandLine(parser, command, arguments, 1, 1)) return exitSuccess;

  const QString output = parser.positionalArguments()[0];
  // The fields are filled by position: title first, hint third, and the one between them left
  // empty.
  const LevelTextNotes notes{NoteText(command, parser, title), {}, NoteText(command, parser, hint)};
  ReplaceTextOnlyWithForce(command, output, parser.isSet(force), OutputContent::LevelText);
  WriteOutput(output, FormatLevelText(NewLevelBoard(), notes));
  return exitSuccess;
}

}  // namespace velmora::tool
