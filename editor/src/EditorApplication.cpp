// Application-wide settings of the editor: its names and its icon.
#include "EditorApplication.h"

#include <QApplication>

#include "velmora/TileSheet.h"

namespace velmora::editor {

void SetEditorNames() {
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora-edit"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

void SetUpEditorApplication(QApplication& app) {
  SetEditorNames();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora Editor"));
  // Lets desktop shells match the window to its menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora.Editor"));
  app.setWindowIcon(WindowIcon());
}

}  // namespace velmora::editor
