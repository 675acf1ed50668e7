// The editor's file dialogs: levels under their own type names, and exports with the scale to
// draw them at.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace velmora::editor {

enum class LevelDialog { Open, Save };

// Asks for a level file or text to open or save, starting at `start` (a name or a folder); an
// empty string when the dialog is cancelled. The filter offers the two kinds of level the
// editor reads, and Qt's own dialog names them "Velmora level" and "Velmora level text" rather
// than by the picture format that a level file's bytes happen to look like.
QString AskForLevelFile(QWidget* parent, LevelDialog kind, const QString& start);

struct ExportChoice {
  QString fileName;
  int scale = 1;  // each sheet pixel drawn as scale × scale pixels
};

// Asks for a file to export to under `filter` and for the scale to draw at, 1× unless chosen
// otherwise, as velmora-level render draws; nothing when the dialog is cancelled.
std::optional<ExportChoice> AskForExport(QWidget* parent, const QString& title,
                                         const QString& start, const QString& filter);

}  // namespace velmora::editor
