// Application-wide settings of the game: its name and its icon.
#pragma once

class QApplication;

namespace velmora {

// The application name and display name "Velmora", and the application icon.
void SetUpApplication(QApplication& app);

}  // namespace velmora
