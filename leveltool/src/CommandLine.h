// Shared command-line handling for the subcommands: parsing, --help, argument counts.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace velmora::tool {

// Parses a subcommand's arguments. Prints the help and returns false for --help; throws ToolError
// for unknown options or a wrong number of positional arguments.
bool ParseCommandLine(QCommandLineParser& parser, const QString& command,
                      const QStringList& arguments, qsizetype minPositional,
                      qsizetype maxPositional);

// The value of a numeric option, a whole number from `lowest` to `highest`. Throws ToolError
// naming the command, the option and the accepted range otherwise.
qulonglong ParseWholeNumber(const QString& command, const QString& option, const QString& text,
                            qulonglong lowest, qulonglong highest);

}  // namespace velmora::tool
