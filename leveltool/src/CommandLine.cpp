// Shared command-line handling for the subcommands.
#include "CommandLine.h"

#include <cstdio>

#include "Arguments.h"
#include "Command.h"
#include "ToolFiles.h"
#include "velmora/LevelText.h"

namespace velmora::tool {

// Gives the subcommands their common handling of arguments: help, the number of positional
// arguments, whole numbers, the --text option and the text of notes. A subcommand sets up its own
// parser and hands it to ParseCommandLine, which adds the help option and parses; option values
// can be read from the parser after that. Bad input leaves as a ToolError whose message starts
// with the command's name.
QString HelpFooter() {
  return QStringLiteral(
      "\nA name that starts with '-' goes after '--', which ends the options: for example\n"
      "'velmora-level pack -- -x.txt x.lvl'. The manual page 'man velmora-level' describes\n"
      "every command and the level text format.\n");
}

bool ParseCommandLine(QCommandLineParser& parser, const QString& command,
                      const QStringList& arguments, qsizetype minPositional,
                      qsizetype maxPositional) {
  const QCommandLineOption help = parser.addHelpOption();
  QStringList all = arguments;
  // Qt takes the first entry for the program's name and skips it, so without this the first real
  // argument would be lost.
  all.prepend(QStringLiteral("velmora-level ") + command);
  // parse() reports errors to its caller, where process() would print them and exit by itself.
  if (!parser.parse(all)) throw ToolError(command + QStringLiteral(": ") + parser.errorText());
  // Comes before the count, so that --help works without the required arguments.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    // Qt names the program by its path; the usage line should name the subcommand instead.
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const qsizetype optionsAt = text.indexOf(QStringLiteral(" [options]"));
    // If the first line does not have the expected form, the text stays as Qt wrote it.
    if (optionsAt > 0 && optionsAt < lineEnd) {
      text.replace(0, optionsAt, QStringLiteral("Usage: velmora-level ") + command);
    }
    text += HelpFooter();
    WriteStandardOutput(ArgumentBytes(text));
    return false;
  }
  const qsizetype count = parser.positionalArguments().size();
  if (count < minPositional || count > maxPositional) {
    throw ToolError(
        command + QStringLiteral(": expected ") +
        (maxPositional > 1000 ? QStringLiteral("at least %1").arg(minPositional)
         : minPositional == maxPositional
             ? QString::number(minPositional)
             : QStringLiteral("%1 to %2").arg(minPositional).arg(maxPositional)) +
        QStringLiteral(" arguments, got %1 (see velmora-level %2 --help)").arg(count).arg(command));
  }
  return true;
}

qulonglong ParseWholeNumber(const QString& command, const QString& option, const QString& text,
                            qulonglong lowest, qulonglong highest) {
  // Nineteen digits stay below 2^64, so the conversion cannot overflow. The digit test also
  // refuses signs and spaces, which toULongLong may accept.
  bool digits = !text.isEmpty() && text.size() <= 19;
  for (const QChar c : text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  bool ok = false;
  const qulonglong value = digits ? text.toULongLong(&ok) : 0;
  if (!ok || value < lowest || value > highest) {
    throw ToolError(QStringLiteral("%1: --%2 '%3' is not valid; expected a whole number from %4 "
                                   "to %5, in digits only")
                        .arg(command, option, text)
                        .arg(lowest)
                        .arg(highest));
  }
  return value;
}

QCommandLineOption TextOption() {
  return QCommandLineOption(
      QStringLiteral("text"),
      QStringLiteral("Read the level (also '-', standard input) as a level text, whatever its "
                     "name. Without it, a name ending in .txt is a level text and any other a "
                     "level file."));
}

std::string FileName(const QString& argument) { return ArgumentBytes(argument); }

std::string NoteText(const QString& command, const QCommandLineParser& parser,
                     const QCommandLineOption& option) {
  const QString name = option.names().front();
  // The bytes as given, so that a byte that is not UTF-8 is refused rather than replaced.
  const std::string text = ArgumentBytes(parser.value(option));
  try {
    CheckNoteText(text, "--" + name.toStdString(), "the " + name.toStdString());
  } catch (const LevelTextError& error) {
    // The line is named just for a note of several lines; for a single line the character position
    // says enough.
    const bool lines = text.find('\n') != std::string::npos;
    throw ToolError(command.toStdString() + ": --" + name.toStdString() + ": " +
                    (lines ? "line " + std::to_string(error.line()) + ", " : std::string()) +
                    "character " + std::to_string(error.column()) + ": " + error.problem());
  }
  return text;
}

}  // namespace velmora::tool
