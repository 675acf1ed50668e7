// velmora-level: the level tool. Dispatches to one subcommand; every error exits with status 2.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <iterator>

#include "Command.h"

namespace {

using velmora::tool::Command;

const Command commands[] = {
    {"play", "Play a move string on a level headless and print the outcome",
     velmora::tool::RunPlay},
    {"pack", "Write a level text as a level file", velmora::tool::RunPack},
    {"unpack", "Write a level file as a level text", velmora::tool::RunUnpack},
    {"render", "Draw a level as a PNG picture, as the game shows it", velmora::tool::RunRender},
    {"solve", "Find a shortest solution of a level", velmora::tool::RunSolve},
};

void PrintUsage(std::FILE* out) {
  std::fputs(
      "Usage: velmora-level COMMAND [ARGUMENTS]\n"
      "The level tool of the Velmora tile puzzle game.\n\nCommands:\n",
      out);
  for (const Command& command : commands)
    std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
  std::fputs("\nRun 'velmora-level COMMAND --help' for the arguments of a command.\n", out);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("velmora-level"));
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();

  if (arguments.isEmpty()) {
    PrintUsage(stderr);
    return 2;
  }
  const QString name = arguments.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
      name == QLatin1String("help")) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& command : commands) {
    if (name != QLatin1String(command.name)) continue;
    try {
      return command.run(arguments);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "velmora-level: %s\n", error.what());
      return 2;
    }
  }
  std::fprintf(stderr, "velmora-level: unknown command '%s'\n", name.toLocal8Bit().constData());
  PrintUsage(stderr);
  return 2;
}
