// velmora-level check: what levels do differently from what their pictures suggest.
#include <QCommandLineParser>
#include <cstdio>
#include <exception>

#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/LevelChecks.h"

namespace velmora::tool {

// Reads the levels named on the command line one by one, gathers their warnings and findings as
// lines of text, and turns the outcome into an exit status. The lines collect in one string that
// is written at the end, or earlier when a level fails, so that they are handed over before the
// error message. A failed level does not stop the loop. Two flags outlive the single levels and
// decide the status.
int RunCheck(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Checks each LEVEL (a level file, or a level text) for what the game does differently\n"
      "from what the level's picture suggests, and prints one line per finding, as compilers\n"
      "do: 'LEVEL:x,y: warning: ...' for a finding at cell (x, y), 'LEVEL: warning: ...' for\n"
      "the whole level or for several cells, which the message names. Tiles are named in\n"
      "words ('Sealing block'). Warnings: no player (the figure starts at (0, 0)); a second\n"
      "player (the game takes the one in the leftmost column, topmost, and the others are\n"
      "obstacles); a player on crumbling floor where the game does not find the figure; no\n"
      "exit, or an exit that can never be reached (with the reason); codes 17 to 255\n"
      "(inert, and shown as another tile); a level file that looks like a level text. Notes,\n"
      "which do not count as warnings: the look-alike tiles (invisible and hidden walls,\n"
      "ghost blocks) with their cells, since nothing on screen tells them apart.\n"
      "Exit status: 0 when no level has a warning, 1 with warnings, 2 when a level cannot be\n"
      "read (the others are still checked)."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Level files or texts."),
                               QStringLiteral("LEVEL..."));
  const QCommandLineOption text = TextOption();
  parser.addOption(text);
  // False means that the help was printed, which is a success. The upper bound stands for no
  // limit: above 1000, ParseCommandLine words its message as "at least".
  if (!ParseCommandLine(parser, QStringLiteral("check"), arguments, 1, 1 << 20)) return exitSuccess;

  bool warned = false;
  bool failed = false;
  std::string out;
  for (const QString& argument : parser.positionalArguments()) {
    const std::string name = InputName(argument);
    try {
      const LevelSource source = ReadLevelSource(
          FileName(argument), parser.isSet(text) ? LevelSourceKind::Text : LevelSourceKind::ByName);
      for (const std::string& warning : source.warnings) {
        out += name + ": warning: " + warning + "\n";
        warned = true;
      }
      for (const LevelFinding& finding : CheckLevel(source.level.board)) {
        out += FormatFinding(name, finding) + "\n";
        // Notes are printed too but leave the flag as it was.
        warned = warned || finding.severity == FindingSeverity::Warning;
      }
    } catch (const std::exception& error) {
      // This runs in the handler, outside the try block, so an exception from the writing itself
      // ends the command instead of counting as a bad level.
      WriteStandardOutput(out);
      // Otherwise the next write would print these lines again.
      out.clear();
      std::fprintf(stderr, "velmora-level: %s\n", error.what());
      failed = true;
    }
  }
  WriteStandardOutput(out);
  // A failure outranks warnings: one unreadable level and one with a warning give exitError.
  return failed ? exitError : warned ? exitNegative : exitSuccess;
}

}  // namespace velmora::tool
