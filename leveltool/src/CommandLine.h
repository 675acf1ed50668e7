// Shared command-line handling for the subcommands: parsing, help, argument counts, numbers.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <string>

namespace velmora::tool {

// Parses a subcommand's arguments. Prints the help and returns false for --help or
// --help-all; throws ToolError for unknown options or a wrong number of positional arguments.
bool ParseCommandLine(QCommandLineParser& parser, const QString& command,
                      const QStringList& arguments, qsizetype minPositional,
                      qsizetype maxPositional);

// The last lines of every help text: the man page, and how to pass a name that starts with '-'.
QString HelpFooter();

// The value of a numeric option: decimal digits only (no sign, no spaces), from `lowest` to
// `highest`. Throws ToolError naming the command, the option and the accepted range otherwise.
qulonglong ParseWholeNumber(const QString& command, const QString& option, const QString& text,
                            qulonglong lowest, qulonglong highest);

// The --text option shared by every command that reads a level.
QCommandLineOption TextOption();

// The exact bytes of a file name given on the command line.
std::string FileName(const QString& argument);

// The value of an option that becomes a note of a level text (--title, --hint) as UTF-8 text,
// checked by the rules that the level text reader reads comments with. Throws ToolError naming
// the command, the option and the place of a control character, a byte that is not UTF-8 or a
// byte order mark.
std::string NoteText(const QString& command, const QCommandLineParser& parser,
                     const QCommandLineOption& option);

}  // namespace velmora::tool
