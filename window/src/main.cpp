// The Velmora game: asks for a level file, then plays it in one window until the window closes.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "velmora/Application.h"
#include "velmora/Dialogs.h"
#include "velmora/Form1.h"
#include "velmora/ScreenScaling.h"

int main(int argc, char* argv[]) {
  // The one argument the game knows, for bug reports and packagers; it needs no display.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("velmora %s\n", VELMORA_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  velmora::UseWholeDevicePixelRatios();
  QApplication app(argc, argv);
  std::unique_ptr<velmora::Form1> form;
  try {
    velmora::SetUpApplication(app);
    form = std::make_unique<velmora::Form1>();
    form->HandleLoad();
  } catch (const std::exception& error) {
    return velmora::ReportStartupError(QString::fromLocal8Bit(error.what()));
  }
  form->show();
  return QApplication::exec();
}
