// The dialog for a level's title and hint, which level texts keep.
#pragma once

#include "velmora/LevelText.h"

class QWidget;

namespace velmora::editor {

// Asks for a new title and hint, starting from `notes`; the comments are kept as they are.
// Returns false if the user cancels.
bool AskForTitleAndHint(QWidget* parent, LevelTextNotes& notes);

}  // namespace velmora::editor
