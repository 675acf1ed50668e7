// A picture as the board view passes it around: shared pixels, and a key that tells two apart.
#pragma once

#include <QPixmap>
#include <utility>

namespace velmora {

// Copies share their pixels. The key is taken once, when the picture is made, so that a picture
// cell can tell whether it is given the picture it already shows without asking Qt each time.
class Picture {
 public:
  Picture() = default;
  explicit Picture(QPixmap pixmap) : pixmap_(std::move(pixmap)), key_(pixmap_.cacheKey()) {}

  const QPixmap& Pixmap() const { return pixmap_; }
  bool IsNull() const { return key_ == 0; }
  // Pictures with the same key show the same pixels.
  bool SameAs(const Picture& other) const { return key_ == other.key_; }

 private:
  QPixmap pixmap_;
  qint64 key_ = 0;
};

}  // namespace velmora
