// Level > Generate…: the request for a generated level, and the run that makes it while the
// window shows how far it has got and can stop it.
#pragma once

#include <optional>

#include "velmora/Generator.h"

class QWidget;

namespace velmora::editor {

// The request as velmora-level generate takes it when given no options: Block and Water, a room
// of 10 × 8 inside, 200 tries, and a new seed.
GenerateOptions DefaultGenerateRequest();

// Asks for the tile kinds, the room, the least presses, the tries and the seed, starting from
// `request`; refuses, in the dialog, what RefuseRequest refuses. Nothing when cancelled.
std::optional<GenerateOptions> AskForGenerateRequest(QWidget* parent,
                                                     const GenerateOptions& request);

// Runs Generate off the window's thread while a progress box counts the tries; its Stop button
// ends the run after the round under way, with the best level so far (CutShort). Rethrows what
// Generate throws.
Generated GenerateWithProgress(QWidget* parent, GenerateOptions request);

}  // namespace velmora::editor
