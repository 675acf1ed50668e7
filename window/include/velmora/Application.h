// Application-wide settings of the game: its name, its icon and how it scales on dense screens.
#pragma once

class QApplication;

namespace velmora {

// Must run before the QApplication is made: rounds the device pixel ratio to a whole number, so
// that the board is enlarged by whole sheet pixels only and every tile pixel stays square.
void PrepareApplication();

// The application name and display name "Velmora", and the application icon.
void SetUpApplication(QApplication& app);

}  // namespace velmora
