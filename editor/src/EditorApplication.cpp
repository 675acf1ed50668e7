// Application-wide settings of the editor: its names, its icon and how it scales on dense screens.
#include "EditorApplication.h"

#include <QApplication>

#include "velmora/TileSheet.h"

namespace velmora::editor {

void PrepareEditorApplication() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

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
