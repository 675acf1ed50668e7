// Application-wide settings of the game: its name, its icon and how it scales on dense screens.
#include "Application.h"

#include <QApplication>

#include "Dialogs.h"

namespace velmora {

void PrepareApplication() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void SetUpApplication(QApplication& /*app*/) {
  QCoreApplication::setApplicationName(QString::fromLatin1(applicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(applicationTitle));
}

}  // namespace velmora
