// Animated GIF pictures of a play: the board after each key press, or at each redraw.
#pragma once

#include <QByteArray>
#include <vector>

#include "velmora/Board.h"
#include "velmora/Rules.h"

namespace velmora {

// Which boards of a play become frames.
enum class FrameStep {
  KeyPress,  // the level as started, then the board after each key press
  Redraw,    // the level as started, then the board at every redraw, so that rides are seen
};

// Plays `keys` on `level`, started as the game starts it, and returns the boards to show.
std::vector<Board> RecordPlay(const Board& level, const std::vector<KeyCode>& keys,
                              FrameStep step = FrameStep::KeyPress);

struct AnimationOptions {
  int scale = 1;                // each pixel drawn N x N, as RenderBoard draws it
  int frameDelayMs = 300;       // how long each frame shows, in steps of 10 ms
  int lastFrameDelayMs = 2000;  // how long the last frame shows before the play starts again
  int loops = 0;                // how often the play is shown again; 0 for ever
};

// Encodes `frames` as an animated GIF (GIF89a, giflib) in the tile sheet's own palette, pixel
// for pixel as RenderBoard draws each board. Each frame after the first holds only the
// rectangle of cells that changed; boards equal to the one before only lengthen its delay.
// Throws std::invalid_argument for no frames or options out of range (scale 1 to 16, delays
// 10 ms to 655 s, loops 0 to 65535) and std::runtime_error if giflib fails.
QByteArray EncodeBoardAnimation(const std::vector<Board>& frames,
                                const AnimationOptions& options = {});

}  // namespace velmora
