// Application-wide settings of the game: its name and its icon.
#include "velmora/Application.h"

#include <QApplication>

#include "velmora/Dialogs.h"
#include "velmora/TileSheet.h"

namespace velmora {

void SetUpApplication(QApplication& app) {
  QCoreApplication::setApplicationName(QString::fromLatin1(applicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(applicationTitle));
  // Lets desktop shells match the window to its menu entry (and that entry's icon).
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora"));
  // The prompt, the first window on the screen, already carries the icon, so the sheet it is cut
  // from is decoded here rather than at the first drawing of the board.
  app.setWindowIcon(WindowIcon());
}

}  // namespace velmora
