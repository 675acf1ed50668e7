// The Velmora game: asks for a level file, then plays it in one window until the window closes.
#include <QApplication>
#include <exception>
#include <memory>

#include "velmora/Application.h"
#include "velmora/Dialogs.h"
#include "velmora/Form1.h"

int main(int argc, char* argv[]) {
  velmora::PrepareApplication();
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
