// velmora-edit: the level editor. Opens the level named on the command line, if any.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <string_view>

#include "EditorApplication.h"
#include "EditorWindow.h"
#include "FileNames.h"
#include "velmora/ScreenScaling.h"
#include "velmora/StandardStreams.h"

namespace {

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Draws Velmora levels, tells while you draw whether they can be solved and in how few key\n"
      "presses, shows the solution step by step, and play-tests on the game's own rules.\n"
      "LEVEL is a level file (256 bytes) or a level text (a name ending in .txt)."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("The level to open."),
                               QStringLiteral("[LEVEL]"));
}

// Whether the command line asks only for the help or the version, which need no display.
bool AsksForHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--") return false;
    if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-?" ||
        argument == "-v" || argument == "--version") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything opens a file that could take the number of a closed standard descriptor:
  // a message meant for standard error must never land in a level being saved.
  if (!velmora::ReserveStandardDescriptors()) {
    std::fputs(
        "velmora-edit: standard input, output or error is closed, and /dev/null cannot "
        "take its place\n",
        stderr);
    return 2;
  }
  // The help and the version are printed by Qt, which does not check the write.
  velmora::ReportStandardOutputErrorsAtExit("velmora-edit");
  if (AsksForHelpOrVersion(argc, argv)) {
    // Answered before the window system is opened; process() prints and exits.
    const QCoreApplication core(argc, argv);
    velmora::editor::SetEditorNames();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(core);
    return 0;
  }

  velmora::UseWholeDevicePixelRatios();
  QApplication app(argc, argv);
  velmora::editor::SetUpEditorApplication(app);

  QCommandLineParser parser;
  DescribeCommandLine(parser);
  // From argv, which QApplication has left only the editor's own arguments in: Qt's list of
  // them would have lost the bytes of a file name that are not UTF-8.
  parser.process(velmora::editor::ArgumentNames(argc, argv));
  const QStringList levels = parser.positionalArguments();
  if (levels.size() > 1) {
    std::fputs("velmora-edit: give at most one LEVEL\n", stderr);
    return 2;
  }

  velmora::editor::EditorWindow window;
  window.show();
  // A level that cannot be opened is reported in a message box; the editor then starts with a
  // new level, as if none had been named.
  if (!levels.isEmpty()) window.OpenFile(levels.front());
  return QApplication::exec();
}
