// The board drawn with the game's tile sheet at a whole zoom factor, with the editor's overlays:
// grid, marks on look-alike cells, the player's path, selected cells and a rectangle preview.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "BoardEdits.h"
#include "velmora/Board.h"

namespace velmora::editor {

class BoardView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int minZoom = 1;
  static constexpr int maxZoom = 8;

  explicit BoardView(QWidget* parent = nullptr);

  void SetBoard(const Board& board);
  const Board& board() const { return board_; }

  // 0 fits the board to the widget at the largest whole factor; 1 to 8 are fixed factors.
  void SetZoom(int zoom);
  int zoom() const { return zoom_; }
  // The factor the board is drawn at now.
  int scale() const;

  void SetGridShown(bool shown);
  void SetHiddenShown(bool shown);
  bool hiddenShown() const { return hiddenShown_; }
  // The player's path as a line through the cells, the first `done` of them drawn as walked;
  // the cell where the walked part ends (the figure's) is never drawn over.
  void SetPath(const std::vector<Cell>& path, std::size_t done);
  // Cells framed as chosen, such as the cells of a warning; none is fine.
  void SetSelectedCells(const std::vector<Cell>& cells);
  const std::vector<Cell>& selectedCells() const { return selected_; }
  void SetRectanglePreview(std::optional<std::pair<Cell, Cell>> corners);

  // The cell under a point of the widget, if the point is on the board.
  std::optional<Cell> CellAt(QPoint point) const;
  // The widget rectangle that shows a cell.
  QRect CellRect(Cell cell) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void cellPressed(velmora::editor::Cell cell, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers);
  void cellDragged(velmora::editor::Cell cell);
  void released();
  // The cell under the mouse, or nothing when it leaves the board.
  void hovered(std::optional<velmora::editor::Cell> cell);
  // The factor the board is drawn at changed (by a new zoom or, when fitting, a new size).
  void scaleChanged(int scale);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPoint Origin() const;
  void PaintMarks(QPainter& painter) const;
  void PaintPath(QPainter& painter) const;

  Board board_;
  QImage picture_;  // the board at 1x, redrawn only when the board changes
  int zoom_ = 0;
  int shownScale_ = 0;
  bool gridShown_ = false;
  bool hiddenShown_ = true;
  std::vector<Cell> path_;
  std::size_t pathDone_ = 0;
  std::vector<Cell> selected_;
  std::optional<std::pair<Cell, Cell>> rectangle_;
  std::optional<Cell> hover_;
  std::optional<Cell> lastDragCell_;
  bool dragging_ = false;
};

}  // namespace velmora::editor
