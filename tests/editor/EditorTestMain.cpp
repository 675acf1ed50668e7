// Runs the editor tests inside a QApplication on the offscreen platform, with settings (recent
// files) kept in a scratch folder rather than the user's.
#include <QTemporaryDir>

#include "EditorApplication.h"
#include "support/ApplicationTestMain.h"

int main(int argc, char** argv) {
  const QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  return velmora::test::RunTestsInApplication(
      argc, argv, [](QApplication& app) { velmora::editor::SetUpEditorApplication(app); });
}
