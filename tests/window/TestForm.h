// The real game window with a count of its redraws, and helpers to grab what it shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "velmora/Form1.h"
#include "velmora/HeadlessRules.h"
#include "velmora/TileSheet.h"

namespace velmora::test {

class TestForm : public Form1 {
 public:
  int redraws = 0;
  void DrawBoard() override {
    ++redraws;
    Form1::DrawBoard();
  }
};

// The board square as the window paints it: a grab of the window at the screen's own pixel
// ratio (1 on the offscreen platform), or a rendering into a picture of the given ratio.
inline QImage BoardPicture(QWidget& form, int ratio = 1) {
  QImage image;
  if (ratio == 1) {
    image = form.grab().toImage();
  } else {
    image = QImage(form.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    form.render(&image);
  }
  image.setDevicePixelRatio(1);
  return image.copy(0, 0, 256 * ratio, 256 * ratio);
}

// One key-down as the window system delivers it.
inline void PressKey(QWidget& form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {}, bool autoRepeat = false) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
  QApplication::sendEvent(&form, &event);
}

}  // namespace velmora::test

namespace velmora::test {

// Whether two pictures hold the same pixels; on failure says where they first differ.
inline ::testing::AssertionResult SamePixels(const QImage& shown, const QImage& expected) {
  const QImage a = shown.convertToFormat(QImage::Format_RGB32);
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << "shown " << a.width() << " x " << a.height()
                                         << ", expected " << b.width() << " x " << b.height();
  }
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return ::testing::AssertionFailure()
               << "first difference at pixel (" << x << ", " << y << "): shown #" << std::hex
               << (a.pixel(x, y) & 0xffffff) << ", expected #" << (b.pixel(x, y) & 0xffffff);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velmora::test
