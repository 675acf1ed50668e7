// On a screen whose density asks for a fractional scale, the programs scale by the nearest whole
// factor, so that a sheet pixel is a square of whole screen pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>

#include "velmora/ScreenScaling.h"

namespace velmora::test {
namespace {

TEST(ScreenScaling, AScreenOfOneAndAHalfTimesTheBaseDensityIsScaledByTwo) {
  // An offscreen screen of 144 dpi, where 96 dpi is a scale of one.
  QTemporaryFile config;
  ASSERT_TRUE(config.open());
  config.write(R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": 1200,
                   "height": 900, "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
  UseWholeDevicePixelRatios();
  int argc = 1;
  char name[] = "velmora_frontend_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
}

}  // namespace
}  // namespace velmora::test
