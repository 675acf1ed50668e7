// Application-wide settings of the editor: its names and its icon.
#pragma once

class QApplication;

namespace velmora::editor {

// The names the settings know the editor by, and its version.
void SetEditorNames();

// Those names, the name the desktop knows the editor by, and the game's icon.
void SetUpEditorApplication(QApplication& app);

}  // namespace velmora::editor
