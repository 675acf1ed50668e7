// The editor window's drawing: the brush, rectangle, flood fill and pick tools on the mouse, and
// the palette keys.
#include <QKeyEvent>

#include "EditorWindow.h"
#include "velmora/TileTable.h"

namespace velmora::editor {

void EditorWindow::SetTool(Tool tool) {
  if (tool == Tool::Pick && tool_ != Tool::Pick) toolBeforePick_ = tool_;
  tool_ = tool;
  toolActions_[static_cast<int>(tool)]->setChecked(true);
}

void EditorWindow::OnCellPressed(Cell cell, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers) {
  if (mode_ != Mode::Edit) return;
  // The right button always paints Floor, whatever the palette holds: the eraser.
  const TileCode code = button == Qt::RightButton ? Floor : palette_->current();
  const bool movesFigure =
      code == Player && tool_ != Tool::Pick && !(modifiers & Qt::ControlModifier);
  if (movesFigure || tool_ == Tool::Brush) {
    // A stroke; one with the player drags the figure along.
    strokeCode_ = code;
    strokeMovesFigure_ = movesFigure;
    document_.BeginStroke();
    OnCellDragged(cell);
    return;
  }
  switch (tool_) {
    case Tool::Brush: break;
    case Tool::Rectangle:
      rectangleStart_ = cell;
      rectangleCode_ = code;
      view_->SetRectanglePreview(std::make_pair(cell, cell));
      break;
    case Tool::Fill: {
      Board board = document_.board();
      FloodFill(board, cell, code);
      document_.Edit(board, tr("Flood Fill"));
      break;
    }
    case Tool::Pick:
      palette_->SetCurrent(document_.board()(cell.x, cell.y));
      SetTool(toolBeforePick_);
      break;
  }
}

void EditorWindow::OnCellDragged(Cell cell) {
  if (mode_ != Mode::Edit) return;
  if (document_.stroking()) {
    // The stroke keeps the code it started with, so a right drag erases all the way.
    if (strokeMovesFigure_)
      document_.PaintFigure(cell);
    else
      document_.PaintCell(cell, strokeCode_);
  } else if (rectangleStart_) {
    rectangleEnd_ = cell;
    view_->SetRectanglePreview(std::make_pair(*rectangleStart_, cell));
  }
}

void EditorWindow::OnReleased() {
  if (document_.stroking()) document_.EndStroke();
  if (rectangleStart_) {
    Board board = document_.board();
    FillRectangle(board, *rectangleStart_, rectangleEnd_.value_or(*rectangleStart_),
                  rectangleCode_);
    rectangleStart_.reset();
    rectangleEnd_.reset();
    view_->SetRectanglePreview(std::nullopt);
    document_.Edit(board, tr("Rectangle"));
  }
}

std::function<void()> EditorWindow::EditKeyCommand(const QKeyEvent& key) {
  // A tile's level-text character chooses it; keys with Ctrl, Alt or Meta are shortcuts.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = key.text();
  if (text.size() != 1) return {};
  std::optional<TileCode> code = TileForCharacter(text[0].unicode());
  // Letters also work without Shift (e for Exit), unless the lower-case letter is a tile of its
  // own (v is ArrowDown).
  if (!code && text[0].isLower()) code = TileForCharacter(text[0].toUpper().unicode());
  if (!code) return {};
  return [this, tile = *code] { palette_->SetCurrent(tile); };
}

}  // namespace velmora::editor
