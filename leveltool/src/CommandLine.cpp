// Shared command-line handling for the subcommands.
#include "CommandLine.h"

#include <cstdio>

#include "Command.h"

namespace velmora::tool {

bool ParseCommandLine(QCommandLineParser& parser, const QString& command,
                      const QStringList& arguments, qsizetype minPositional,
                      qsizetype maxPositional) {
  const QCommandLineOption help = parser.addHelpOption();
  QStringList all = arguments;
  all.prepend(QStringLiteral("velmora-level ") + command);
  if (!parser.parse(all)) throw ToolError(command + QStringLiteral(": ") + parser.errorText());
  if (parser.isSet(help)) {
    // Qt names the program by its path; the usage line should name the subcommand instead.
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const qsizetype optionsAt = text.indexOf(QStringLiteral(" [options]"));
    if (optionsAt > 0 && optionsAt < lineEnd) {
      text.replace(0, optionsAt, QStringLiteral("Usage: velmora-level ") + command);
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return false;
  }
  const qsizetype count = parser.positionalArguments().size();
  if (count < minPositional || count > maxPositional) {
    throw ToolError(
        command + QStringLiteral(": expected ") +
        (minPositional == maxPositional
             ? QString::number(minPositional)
             : QStringLiteral("%1 to %2").arg(minPositional).arg(maxPositional)) +
        QStringLiteral(" arguments, got %1 (see velmora-level %2 --help)").arg(count).arg(command));
  }
  return true;
}

qulonglong ParseWholeNumber(const QString& command, const QString& option, const QString& text,
                            qulonglong lowest, qulonglong highest) {
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok || value < lowest || value > highest) {
    throw ToolError(QStringLiteral("%1: --%2 '%3' is not valid; expected a whole number from %4 "
                                   "to %5")
                        .arg(command, option, text)
                        .arg(lowest)
                        .arg(highest));
  }
  return value;
}

}  // namespace velmora::tool
