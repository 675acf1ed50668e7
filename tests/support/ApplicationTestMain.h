// A GoogleTest main for Qt tests: every test runs inside one QApplication, on the offscreen
// platform unless the environment names another.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <utility>

namespace velmora::test {

// Made only when tests run, so that listing them at build time needs no display.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  explicit ApplicationEnvironment(std::function<void(QApplication&)> setUp)
      : setUp_(std::move(setUp)) {}

  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    if (setUp_) setUp_(*app_);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::function<void(QApplication&)> setUp_;
  int argc_ = 1;
  char name_[16] = "velmora_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Runs every test; `setUp` is called once on the application before the first.
inline int RunTestsInApplication(int argc, char** argv,
                                 std::function<void(QApplication&)> setUp = {}) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(std::move(setUp)));
  return RUN_ALL_TESTS();
}

}  // namespace velmora::test
