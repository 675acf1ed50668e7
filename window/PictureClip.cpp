// The tile-sheet holder: keeps the sheet and cuts a clip rectangle out of it as a picture.
#include "PictureClip.h"

#include <QRect>
#include <utility>

namespace velmora {

namespace {

quint64 Key(int left, int top, int width, int height) {
  const auto field = [](int value) { return static_cast<quint64>(static_cast<quint16>(value)); };
  return field(left) << 48 | field(top) << 32 | field(width) << 16 | field(height);
}

}  // namespace

PictureClip::PictureClip(std::function<const QImage&()> sheet) : sheet_(std::move(sheet)) {}

QPixmap PictureClip::ClippedPicture() const {
  const quint64 key = Key(clipLeft_, clipTop_, clipWidth_, clipHeight_);
  const auto found = cut_.constFind(key);
  if (found != cut_.constEnd()) return *found;
  const QRect rect(clipLeft_, clipTop_, clipWidth_, clipHeight_);
  QPixmap picture = QPixmap::fromImage(sheet_().copy(rect));
  cut_.insert(key, picture);
  return picture;
}

}  // namespace velmora
