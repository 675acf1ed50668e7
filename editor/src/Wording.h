// How the editor words what it tells a designer: sentences, tiles by their names in words, and
// the level checks' findings.
#pragma once

#include <QString>

#include "velmora/LevelChecks.h"
#include "velmora/Rules.h"
#include "velmora/TileCode.h"

namespace velmora::editor {

// `text` with its first letter in upper case, as a message that stands on its own starts.
QString Sentence(const QString& text);

// A finding as the warnings list shows it: "(13, 8): the exit can never be reached" where it is
// at one cell, which is named once; otherwise its message as a sentence.
QString FindingText(const LevelFinding& finding);

// What a cell holding `code` is, for the status bar: "Sealing block: turns into a wall when
// bumped (code 6)", "Code 200: inert, looks like Arrow up".
QString TileText(TileCode code);

// A press of a solution: "Right", or "push Right" where it pushes a block.
QString StepText(KeyCode key, bool pushed);

}  // namespace velmora::editor
