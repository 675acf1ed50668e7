// How the game and the editor scale on dense screens.
#pragma once

namespace velmora {

// Must run before the QApplication is made: rounds the device pixel ratio to a whole number, so
// that the board is enlarged by whole sheet pixels only and every tile pixel stays square.
void UseWholeDevicePixelRatios();

}  // namespace velmora
