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

}  // namespace velmora::tool
