// The tile-sheet holder: keeps the sheet and cuts a clip rectangle out of it as a picture.
#include "velmora/PictureClip.h"

#include <QRect>
#include <utility>

namespace velmora {

PictureClip::PictureClip(std::function<const QImage&()> sheet) : sheet_(std::move(sheet)) {}

const Picture& PictureClip::Cut(Picture& slot) const {
  slot = Picture(QPixmap::fromImage(sheet_().copy(clipLeft_, clipTop_, clipWidth_, clipHeight_)));
  return slot;
}

const Picture& PictureClip::ClippedPicture() const {
  // The board asks only for grid tiles; look those up without hashing.
  if (clipWidth_ == gridSize && clipHeight_ == gridSize && clipLeft_ % gridSize == 0 &&
      clipTop_ % gridSize == 0 && clipLeft_ >= 0 && clipTop_ >= 0 && clipLeft_ < 4 * gridSize &&
      clipTop_ < 4 * gridSize) {
    const int tile = clipLeft_ / gridSize * 4 + clipTop_ / gridSize;
    Picture& slot = grid_[static_cast<std::size_t>(tile)];
    return slot.IsNull() ? Cut(slot) : slot;
  }
  return Cut(other_);
}

}  // namespace velmora
