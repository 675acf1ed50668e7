// The tile-sheet holder: keeps the sheet and cuts a clip rectangle out of it as a picture.
#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <functional>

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

  // The part of the sheet inside the clip rectangle, clip width x clip height pixels. Each
  // rectangle is cut once; later requests get a shared handle to the same pixels, which is what
  // keeps a full redraw of the board cheap.
  QPixmap ClippedPicture() const;

 private:
  std::function<const QImage&()> sheet_;
  int clipWidth_ = 0;
  int clipHeight_ = 0;
  int clipLeft_ = 0;
  int clipTop_ = 0;
  mutable QHash<quint64, QPixmap> cut_;
};

}  // namespace velmora
