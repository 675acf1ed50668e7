// The tile-sheet holder: keeps the sheet and cuts a clip rectangle out of it as a picture.
#pragma once

#include <QImage>
#include <array>
#include <functional>

#include "velmora/Picture.h"

namespace velmora {

class PictureClip {
 public:
  // `sheet` is asked for the picture the first time something is cut, so that nothing is decoded
  // before the board is first drawn.
  explicit PictureClip(std::function<const QImage&()> sheet);

  void SetClipWidth(int width) { clipWidth_ = width; }
  void SetClipHeight(int height) { clipHeight_ = height; }
  void SetClipLeft(int left) { clipLeft_ = left; }
  void SetClipTop(int top) { clipTop_ = top; }
  int ClipWidth() const { return clipWidth_; }
  int ClipHeight() const { return clipHeight_; }
  int ClipLeft() const { return clipLeft_; }
  int ClipTop() const { return clipTop_; }

  // The part of the sheet inside the clip rectangle, clip width x clip height pixels. Each tile
  // of the sheet's 16 x 16 grid is cut once and kept for as long as the holder lives; every
  // request hands out the same picture, which a picture cell copies as a cheap shared handle.
  // A full redraw of the board thus copies no pixels and makes no temporary pictures. Any other
  // rectangle is cut anew at each request and valid until the next one.
  const Picture& ClippedPicture() const;

 private:
  std::function<const QImage&()> sheet_;
  int clipWidth_ = 0;
  int clipHeight_ = 0;
  int clipLeft_ = 0;
  int clipTop_ = 0;
  // Tiles of the sheet's 16 x 16 grid (at most 16 of them in a 64 x 64 sheet) by grid cell,
  // filled on first use.
  static constexpr int gridSize = 16;
  static constexpr int gridCells = 16;
  mutable std::array<Picture, gridCells> grid_;
  mutable Picture other_;

  const Picture& Cut(Picture& slot) const;
};

}  // namespace velmora
