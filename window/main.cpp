// The Velmora game: asks for a level file, then plays it in one window until the window closes.
#include <QApplication>
#include <exception>

#include "Application.h"
#include "Dialogs.h"
#include "Form1.h"

int main(int argc, char* argv[]) {
  velmora::PrepareApplication();
  QApplication app(argc, argv);
  velmora::SetUpApplication(app);
  velmora::Form1 form;
  try {
    form.HandleLoad();
  } catch (const std::exception& error) {
    return velmora::ReportStartupError(QString::fromLocal8Bit(error.what()));
  }
  form.show();
  return QApplication::exec();
}
