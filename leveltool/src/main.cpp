// velmora-level: the level tool. Dispatches to one subcommand; every error exits with status 2.
#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <exception>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/StandardStreams.h"

namespace {

using velmora::tool::Command;

const Command commands[] = {
    {"check", "Tell what a level does differently from what its picture suggests",
     velmora::tool::RunCheck},
    {"generate", "Make a level to start from: solvable, with the tiles asked for",
     velmora::tool::RunGenerate},
    {"hint", "The next key of a shortest solution from a position", velmora::tool::RunHint},
    {"link", "Print a link to the web edition that carries a level", velmora::tool::RunLink},
    {"new", "Write a new level text: a walled room with a player and an exit",
     velmora::tool::RunNew},
    {"pack", "Write a level text as a level file", velmora::tool::RunPack},
    {"play", "Play a move string on a level headless and print the outcome",
     velmora::tool::RunPlay},
    {"rate", "Rate how hard levels are: solution, score, states, lost states, tiles",
     velmora::tool::RunRate},
    {"render", "Draw a level as a PNG picture, or a play as an animated GIF",
     velmora::tool::RunRender},
    {"solve", "Find a shortest solution of a level", velmora::tool::RunSolve},
    {"unpack", "Write a level file as a level text", velmora::tool::RunUnpack},
    {"verify", "Check and solve many levels and print a table", velmora::tool::RunVerify},
};

std::string Usage() {
  std::string usage =
      "Usage: velmora-level COMMAND [ARGUMENTS]\n"
      "The level tool of the Velmora tile puzzle game. A LEVEL is a level file (256 bytes) or,\n"
      "for a name ending in .txt, a level text; '-' is standard input or output.\n\nCommands:\n";
  for (const Command& command : commands) {
    char line[128];
    std::snprintf(line, sizeof line, "  %-8s %s\n", command.name, command.summary);
    usage += line;
  }
  usage +=
      "\nRun 'velmora-level COMMAND --help' for the arguments of a command, 'velmora-level\n"
      "--version' for the version.\n";
  return usage + velmora::tool::HelpFooter().toStdString();
}

// Writes the help or the version; a lost one is an error like any other lost output.
int Answer(const std::string& text) {
  try {
    velmora::tool::WriteStandardOutput(text);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora-level: %s\n", error.what());
    return velmora::tool::exitError;
  }
}

// Messages that Qt and the libraries under it print (such as libpng's on a full disk) would
// reach the terminal beside the tool's own; every failure is reported by the tool itself.
void DropLibraryMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "velmora-level: %s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything opens a file that could take the number of a closed standard descriptor.
  if (!velmora::ReserveStandardDescriptors()) {
    std::fputs(
        "velmora-level: standard input, output or error is closed, and /dev/null cannot "
        "take its place\n",
        stderr);
    return velmora::tool::exitError;
  }
  velmora::ReportStandardOutputErrorsAtExit("velmora-level");
  qInstallMessageHandler(DropLibraryMessages);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("velmora-level"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  // Qt's own list of the arguments loses bytes that are not UTF-8, and file names may hold any.
  QStringList arguments = velmora::tool::ArgumentList(argc, argv);

  if (arguments.isEmpty()) {
    std::fputs(Usage().c_str(), stderr);
    return velmora::tool::exitError;
  }
  const QString name = arguments.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
      name == QLatin1String("--help-all") || name == QLatin1String("help")) {
    return Answer(Usage());
  }
  if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
    return Answer(std::string("velmora-level ") + VELMORA_VERSION + "\n");
  }
  for (const Command& command : commands) {
    if (name != QLatin1String(command.name)) continue;
    try {
      return command.run(arguments);
    } catch (const std::exception& error) {
      std::fflush(stdout);
      std::fprintf(stderr, "velmora-level: %s\n", error.what());
      return velmora::tool::exitError;
    }
  }
  const std::string bytes = velmora::tool::ArgumentBytes(name);
  std::fprintf(stderr, "velmora-level: unknown command '%s'\n", bytes.c_str());
  std::fputs(Usage().c_str(), stderr);
  return velmora::tool::exitError;
}
