// Runs the window tests inside a QApplication (on the offscreen platform unless told otherwise).
#include <QCoreApplication>

#include "support/ApplicationTestMain.h"

int main(int argc, char** argv) {
  return velmora::test::RunTestsInApplication(argc, argv, [](QApplication&) {
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  });
}
