// The board drawn with the game's tile sheet at a whole zoom factor, with the editor's overlays:
// grid, marks on look-alike cells, the player's path, selected cells and a rectangle preview.
#include "BoardView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "LookAlikes.h"
#include "velmora/TileSheet.h"

namespace velmora::editor {

namespace {

// Keeps a copy of the board and a 1x picture of it, and paints that picture enlarged with the
// overlays on top. The setters store what is to be shown and ask for a repaint, and paintEvent
// puts the layers together in a fixed order. Origin and scale() settle where the board lies in the
// widget; CellAt and CellRect both build on them, so that the mouse and the drawing agree. The
// mouse handlers leave the board alone and turn events into signals, from which the owner decides
// what to edit.
constexpr int boardPixels = boardSize * tileSize;

}  // namespace

// The picture can be made from board_ here because board_ is declared before picture_ and so is
// initialised first.
BoardView::BoardView(QWidget* parent) : QWidget(parent), picture_(RenderBoard(board_)) {
  // Without tracking, Qt sends move events only while a button is held, and the hover frame would
  // not follow the mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the widget before painting, so paintEvent has to fill the whole of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::SetBoard(const Board& board) {
  if (board == board_) return;
  board_ = board;
  picture_ = RenderBoard(board_);
  update();
}

void BoardView::SetZoom(int zoom) {
  zoom_ = zoom == 0 ? 0 : std::clamp(zoom, minZoom, maxZoom);
  // Both size hints depend on the zoom, so the layout around the view has to ask for them again.
  updateGeometry();
  update();
  // Always reported: "fit" and a fixed factor may draw at the same scale but read differently.
  shownScale_ = scale();
  emit scaleChanged(shownScale_);
}

void BoardView::resizeEvent(QResizeEvent*) {
  // With a fixed zoom the scale does not depend on the size, so this matters when fitting.
  // shownScale_ starts at 0, which no scale equals, so the first report is not lost.
  if (scale() == shownScale_) return;
  shownScale_ = scale();
  emit scaleChanged(shownScale_);
}

int BoardView::scale() const {
  if (zoom_ != 0) return zoom_;
  // Whole division rounds down: a widget 2.9 boards wide and high shows the board at 2. One
  // smaller than the board gives 0, which the clamp raises to minZoom.
  const int fits = std::min(width(), height()) / boardPixels;
  return std::clamp(fits, minZoom, maxZoom);
}

void BoardView::SetGridShown(bool shown) {
  gridShown_ = shown;
  update();
}

void BoardView::SetHiddenShown(bool shown) {
  hiddenShown_ = shown;
  update();
}

void BoardView::SetPath(const std::vector<Cell>& path, std::size_t done) {
  path_ = path;
  // PaintPath reads path_[pathDone_ - 1], so the count must not exceed the path's length.
  pathDone_ = std::min(done, path_.size());
  update();
}

void BoardView::SetSelectedCells(const std::vector<Cell>& cells) {
  selected_ = cells;
  update();
}

void BoardView::SetRectanglePreview(std::optional<std::pair<Cell, Cell>> corners) {
  rectangle_ = corners;
  update();
}

QSize BoardView::sizeHint() const {
  const int side = boardPixels * (zoom_ == 0 ? 2 : zoom_);
  return {side, side};
}

QSize BoardView::minimumSizeHint() const {
  // When fitting, the minimum is the board at its smallest factor, so the view can shrink that far
  // and the scale with it.
  const int side = boardPixels * (zoom_ == 0 ? minZoom : zoom_);
  return {side, side};
}

QPoint BoardView::Origin() const {
  const int side = boardPixels * scale();
  // A board larger than the widget starts at the edge instead of at a negative offset.
  return {std::max(0, (width() - side) / 2), std::max(0, (height() - side) / 2)};
}

std::optional<Cell> BoardView::CellAt(QPoint point) const {
  const QPoint at = point - Origin();
  const int cellPixels = tileSize * scale();
  // Tested before the division, which rounds toward zero: a point one pixel left of the board
  // would otherwise count as column 0.
  if (at.x() < 0 || at.y() < 0) return std::nullopt;
  const Cell cell{at.x() / cellPixels, at.y() / cellPixels};
  if (!OnBoard(cell.x, cell.y)) return std::nullopt;
  return cell;
}

QRect BoardView::CellRect(Cell cell) const {
  const int cellPixels = tileSize * scale();
  return {Origin() + QPoint(cell.x * cellPixels, cell.y * cellPixels),
          QSize(cellPixels, cellPixels)};
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Dark));
  const int side = boardPixels * scale();
  // Without SmoothPixmapTransform the enlargement is nearest-neighbour: every sheet pixel
  // becomes a sharp square.
  painter.drawImage(QRect(Origin(), QSize(side, side)), picture_);
  // The path first, so that the grid and the marks stay on top of it.
  if (!path_.empty()) PaintPath(painter);

  if (gridShown_) {
    painter.setPen(QColor(0, 0, 0, 70));
    // One line more than there are cells, so that the right and bottom edges are drawn too.
    for (int i = 0; i <= boardSize; ++i) {
      const int offset = i * tileSize * scale();
      painter.drawLine(Origin() + QPoint(offset, 0), Origin() + QPoint(offset, side));
      painter.drawLine(Origin() + QPoint(0, offset), Origin() + QPoint(side, offset));
    }
  }
  if (hiddenShown_) PaintMarks(painter);
  if (rectangle_) {
    const QRect a = CellRect(rectangle_->first);
    const QRect b = CellRect(rectangle_->second);
    painter.setPen(QPen(QColor(255, 255, 255), 2, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 60));
    // The union of the two cells' rectangles is the same whichever corner the drag began at.
    painter.drawRect(a.united(b).adjusted(1, 1, -1, -1));
    // Otherwise the frames drawn below would be filled as well.
    painter.setBrush(Qt::NoBrush);
  }
  painter.setPen(QPen(QColor(255, 200, 0), std::max(2, scale())));
  for (const Cell& cell : selected_) painter.drawRect(CellRect(cell).adjusted(1, 1, -1, -1));
  if (hover_) {
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // An outline one pixel wide reaches one pixel past the rectangle's size on the right and
    // bottom; the adjustment keeps it inside the cell.
    painter.drawRect(CellRect(*hover_).adjusted(0, 0, -1, -1));
  }
}

void BoardView::PaintMarks(QPainter& painter) const {
  QFont font = painter.font();
  font.setBold(true);
  // Three eighths of a cell's height, but at least 6 pixels.
  font.setPixelSize(std::max(6, tileSize * scale() * 3 / 8));
  painter.setFont(font);
  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) {
      const std::string mark = LookAlikeMark(board_(x, y));
      if (mark.empty()) continue;
      const QRect cell = CellRect({x, y});
      const QString text = QString::fromStdString(mark);
      if (scale() < 2) {
        // Too small for a label: a magenta corner says "not what it looks like".
        painter.fillRect(QRect(cell.topLeft(), QSize(5, 5)), QColor(255, 0, 255));
        continue;
      }
      const QRect label = painter.fontMetrics().boundingRect(text).adjusted(-2, 0, 2, 0);
      const QRect box(cell.topLeft() + QPoint(1, 1), label.size());
      painter.fillRect(box, QColor(255, 0, 255, 200));
      painter.setPen(Qt::white);
      painter.drawText(box, Qt::AlignCenter, text);
    }
  }
}

// The path must not be empty, since its first cell is read at once; paintEvent checks this.
void BoardView::PaintPath(QPainter& painter) const {
  const auto centre = [this](Cell cell) { return QRectF(CellRect(cell)).center(); };
  const qreal width = std::max(2, scale() * 2);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath whole(centre(path_.front()));
  for (const Cell& cell : path_) whole.lineTo(centre(cell));
  painter.setPen(QPen(QColor(255, 0, 0, 90), width, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(whole);
  if (pathDone_ > 0) {
    QPainterPath walked(centre(path_.front()));
    for (std::size_t i = 0; i < pathDone_; ++i) walked.lineTo(centre(path_[i]));
    painter.setPen(QPen(QColor(220, 0, 0, 220), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(walked);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The figure stays in sight where the path has got to: the line ends at it, not over it.
  const Cell at = path_[pathDone_ > 0 ? pathDone_ - 1 : 0];
  // Copies the cell out of the 1x picture over the line. The source rectangle is in unscaled
  // pixels, the target in widget pixels.
  painter.drawImage(CellRect(at), picture_,
                    QRect(at.x * tileSize, at.y * tileSize, tileSize, tileSize));
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  const auto cell = CellAt(event->position().toPoint());
  if (!cell || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) return;
  dragging_ = true;
  // Set together with dragging_, so mouseMoveEvent may read it without a check of its own while a
  // drag lasts.
  lastDragCell_ = cell;
  emit cellPressed(*cell, event->button(), event->modifiers());
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  const auto cell = CellAt(event->position().toPoint());
  if (cell != hover_) {
    hover_ = cell;
    update();
    emit hovered(cell);
  }
  // A drag that leaves the board stays alive and keeps its last cell, so coming back draws a
  // straight line from there to the cell of return.
  if (!dragging_ || !cell || cell == lastDragCell_) return;
  // Every cell between two mouse positions, so that a quick drag leaves no gaps.
  const std::vector<Cell> line = LineCells(*lastDragCell_, *cell);
  // Starts at 1 because the first cell was reported by the press or the previous move: from (2,2)
  // to (5,2) this emits (3,2), (4,2) and (5,2).
  for (std::size_t i = 1; i < line.size(); ++i) emit cellDragged(line[i]);
  lastDragCell_ = cell;
}

void BoardView::mouseReleaseEvent(QMouseEvent*) {
  // A press off the board or with another button starts no drag, and its release is not reported.
  if (!dragging_) return;
  dragging_ = false;
  lastDragCell_.reset();
  emit released();
}

void BoardView::leaveEvent(QEvent*) {
  if (!hover_) return;
  hover_.reset();
  update();
  emit hovered(std::nullopt);
}

}  // namespace velmora::editor
