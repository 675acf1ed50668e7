// The level being edited: its board, its notes, its file, and the undo stack of its edits.
#include "LevelDocument.h"

#include <QUndoCommand>

namespace velmora::editor {

namespace {

// One edit: the whole board before and after it, which at 256 bytes is cheaper than working
// out which cells changed.
class BoardChange : public QUndoCommand {
 public:
  BoardChange(LevelDocument& document, const Board& before, const Board& after, const QString& text)
      : QUndoCommand(text), document_(document), before_(before), after_(after) {}

  void undo() override { document_.SetBoard(before_); }
  void redo() override { document_.SetBoard(after_); }

 private:
  LevelDocument& document_;
  Board before_;
  Board after_;
};

class NotesChange : public QUndoCommand {
 public:
  // The old notes are read from the document here, so the command must be made before they change.
  NotesChange(LevelDocument& document, const LevelTextNotes& after)
      : QUndoCommand(LevelDocument::tr("Title and Hint")),
        document_(document),
        before_(document.notes()),
        after_(after) {}

  void undo() override { document_.SetNotes(before_); }
  void redo() override { document_.SetNotes(after_); }

 private:
  LevelDocument& document_;
  LevelTextNotes before_;
  LevelTextNotes after_;
};

}  // namespace

LevelTextNotes DesignersNotes(LevelTextNotes notes) {
  notes.solution.clear();
  return notes;
}

LevelDocument::LevelDocument(QObject* parent) : QObject(parent) {
  connect(&undo_, &QUndoStack::cleanChanged, this, &LevelDocument::modifiedChanged);
}

void LevelDocument::Reset(const Board& board, const LevelTextNotes& notes, const QString& fileName,
                          LevelFormat format, const QByteArray& fileBytes) {
  // Dropping an open stroke makes a later EndStroke do nothing, instead of recording a step back
  // to the previous level's board.
  stroking_ = false;
  undo_.clear();
  notes_ = notes;
  // Needs notes_ already set, since it copies them as the saved ones.
  MarkSaved(fileName, format, fileBytes);
  board_ = board;
  emit boardChanged();
}

void LevelDocument::MarkSaved(const QString& fileName, LevelFormat format,
                              const QByteArray& bytes) {
  fileName_ = fileName;
  format_ = format;
  fileBytes_ = bytes;
  // A level file saves no notes, so a title still counts as unsaved after writing one.
  savedNotes_ = format == LevelFormat::LevelText ? notes_ : LevelTextNotes{};
  undo_.setClean();
  // Emitted even if the stack was already clean, when cleanChanged stays silent although the saved
  // notes may differ.
  emit modifiedChanged();
}

void LevelDocument::Edit(const Board& after, const QString& text) {
  if (after == board_) return;
  // Pushing calls redo() at once, and that is what sets the board and emits boardChanged.
  undo_.push(new BoardChange(*this, board_, after, text));
}

void LevelDocument::EditNotes(const LevelTextNotes& notes) {
  if (notes == notes_) return;
  undo_.push(new NotesChange(*this, notes));
}

void LevelDocument::SetNotes(const LevelTextNotes& notes) {
  notes_ = notes;
  emit modifiedChanged();
}

void LevelDocument::BeginStroke() {
  strokeStart_ = board_;
  stroking_ = true;
}

void LevelDocument::PaintCell(Cell cell, TileCode code) {
  if (!stroking_ || !OnBoard(cell.x, cell.y) || board_(cell.x, cell.y) == code) return;
  board_(cell.x, cell.y) = code;
  emit boardChanged();
}

void LevelDocument::PaintFigure(Cell cell) {
  if (!stroking_) return;
  // Working on a copy lets SetBoard compare the outcome, so a move that changes nothing emits no
  // signal.
  Board board = board_;
  MoveFigure(board, cell);
  SetBoard(board);
}

void LevelDocument::EndStroke() {
  if (!stroking_) return;
  stroking_ = false;
  // A stroke that ends on the board it began with adds no step, and so leaves any undone steps
  // available to redo.
  if (board_ == strokeStart_) return;
  // The board already shows the stroke; pushing runs redo(), which sets the same board again.
  undo_.push(new BoardChange(*this, strokeStart_, board_, tr("Paint")));
}

void LevelDocument::SetBoard(const Board& board) {
  // This check also keeps the redo() run by EndStroke's push from signalling a board that is
  // already shown.
  if (board == board_) return;
  board_ = board;
  emit boardChanged();
}

}  // namespace velmora::editor
