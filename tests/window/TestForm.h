// The real game window with a count of its redraws, and helpers to grab what it shows.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "Form1.h"
#include "TileSheet.h"

namespace velmora::test {

class TestForm : public Form1 {
 public:
  int redraws = 0;
  void DrawBoard() override {
    ++redraws;
    Form1::DrawBoard();
  }
};

// The board square as the window paints it, at device pixel ratio `ratio`.
inline QImage BoardPicture(QWidget& form, int ratio = 1) {
  QImage image(form.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  form.render(&image);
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
