// The board's picture cells: an array of elements, each a rectangle of one drawing surface that
// shows a picture, unscaled, at its place.
#include "velmora/PictureCells.h"

#include <QPainter>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {

std::size_t Slot(int index) {
  if (index < 0 || index >= PictureCells::capacity) {
    throw std::logic_error("picture cell " + std::to_string(index) + " is outside the array");
  }
  return static_cast<std::size_t>(index);
}

}  // namespace

PictureCells::PictureCells(QWidget& surface) : surface_(surface) {
  Cell& first = cells_[0];
  first.loaded = true;
  first.visible = true;
  first.geometry = QRect(0, 0, 16, 16);
}

void PictureCells::Load(int index) {
  Cell& cell = cells_[Slot(index)];
  if (cell.loaded) {
    throw std::logic_error("picture cell " + std::to_string(index) + " exists already");
  }
  cell.loaded = true;
  cell.visible = false;
  cell.geometry = cells_[0].geometry;
  cell.picture = Picture();
}

PictureCells::Cell& PictureCells::Existing(int index) {
  Cell& cell = cells_[Slot(index)];
  if (!cell.loaded) {
    throw std::logic_error("picture cell " + std::to_string(index) + " has not been created");
  }
  return cell;
}

const PictureCells::Cell& PictureCells::operator[](int index) const {
  return const_cast<PictureCells&>(*this).Existing(index);
}

int PictureCells::LoadedCount() const {
  int count = 0;
  for (const Cell& cell : cells_) count += cell.loaded ? 1 : 0;
  return count;
}

void PictureCells::Repaint(const Cell& cell) {
  if (cell.visible && !cell.picture.IsNull()) surface_.update(cell.geometry);
}

void PictureCells::SetVisible(int index, bool visible) {
  Cell& cell = Existing(index);
  if (cell.visible == visible) return;
  // Repaint while visible, so that hiding a cell uncovers what lies under it.
  if (!visible) Repaint(cell);
  cell.visible = visible;
  if (visible) Repaint(cell);
}

void PictureCells::Move(Cell& cell, const QRect& geometry) {
  if (cell.geometry == geometry) return;
  Repaint(cell);
  cell.geometry = geometry;
  Repaint(cell);
}

void PictureCells::SetLeft(int index, int left) {
  Cell& cell = Existing(index);
  Move(cell, cell.geometry.translated(left - cell.geometry.left(), 0));
}

void PictureCells::SetTop(int index, int top) {
  Cell& cell = Existing(index);
  Move(cell, cell.geometry.translated(0, top - cell.geometry.top()));
}

void PictureCells::SetPicture(int index, const Picture& picture) {
  Cell& cell = Existing(index);
  // Pictures cut from the sheet are shared handles: the same tile has the same key, so a redraw
  // that changes nothing on the screen schedules no repaint.
  if (cell.picture.SameAs(picture)) return;
  const bool showedOne = !cell.picture.IsNull();
  cell.picture = picture;
  if (cell.visible && (showedOne || !picture.IsNull())) surface_.update(cell.geometry);
}

void PictureCells::Paint(QPainter& painter, const QRect& area) const {
  for (const Cell& cell : cells_) {
    if (!cell.loaded || !cell.visible || cell.picture.IsNull()) continue;
    if (!cell.geometry.intersects(area)) continue;
    // A cell shows its picture at its own size, cut off at the cell's edges.
    painter.drawPixmap(cell.geometry.topLeft(), cell.picture.Pixmap(),
                       QRect(QPoint(0, 0), cell.geometry.size()));
  }
}

}  // namespace velmora
