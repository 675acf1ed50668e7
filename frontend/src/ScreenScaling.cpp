// How the game and the editor scale on dense screens.
#include "velmora/ScreenScaling.h"

#include <QGuiApplication>

namespace velmora {

void UseWholeDevicePixelRatios() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

}  // namespace velmora
