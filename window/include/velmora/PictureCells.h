// The board's picture cells: an array of elements, each a rectangle of one drawing surface that
// shows a picture, unscaled, at its place.
#pragma once

#include <QRect>
#include <array>

#include "velmora/Picture.h"

class QPainter;
class QWidget;

namespace velmora {

class PictureCells {
 public:
  static constexpr int capacity = 256;

  struct Cell {
    bool loaded = false;
    bool visible = false;
    QRect geometry;
    Picture picture;
  };

  // Element 0 exists from the start: 16 x 16 pixels at (0, 0), visible, showing no picture.
  // `surface` is the widget the cells are drawn on; it is repainted where a cell changes.
  explicit PictureCells(QWidget& surface);

  // Creates element `index` with the size and place of element 0, hidden and without a picture.
  // Throws std::logic_error if it exists already or lies outside the array.
  void Load(int index);

  void SetVisible(int index, bool visible);
  void SetLeft(int index, int left);
  void SetTop(int index, int top);
  // Replaces the picture shown; the surface repaints the cell only if the picture differs.
  void SetPicture(int index, const Picture& picture);

  // Throws std::logic_error for an element that has not been created.
  const Cell& operator[](int index) const;
  int LoadedCount() const;

  // Draws every visible cell that meets `area`, in increasing index order.
  void Paint(QPainter& painter, const QRect& area) const;

 private:
  QWidget& surface_;
  std::array<Cell, capacity> cells_;

  Cell& Existing(int index);
  void Repaint(const Cell& cell);
  void Move(Cell& cell, const QRect& geometry);
};

}  // namespace velmora
