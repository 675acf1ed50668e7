// Application-wide settings of the editor: its names, its icon and how it scales on dense screens.
#pragma once

class QApplication;

namespace velmora::editor {

// Must run before the QApplication is made: whole device pixel ratios only, so that the board's
// enlarged sheet pixels stay square.
void PrepareEditorApplication();

// The names the settings know the editor by, and its version.
void SetEditorNames();

// Those names, the name the desktop knows the editor by, and the game's icon.
void SetUpEditorApplication(QApplication& app);

}  // namespace velmora::editor
