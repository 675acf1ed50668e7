// Runs the editor tests inside a QApplication on the offscreen platform, with settings (recent
// files) kept in a scratch folder rather than the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "EditorApplication.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    app_ = std::make_unique<QApplication>(argc_, argv_);
    velmora::editor::SetUpEditorApplication(*app_);
  }
  void TearDown() override { app_.reset(); }

 private:
  QTemporaryDir config_;
  int argc_ = 1;
  char name_[24] = "velmora_editor_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
