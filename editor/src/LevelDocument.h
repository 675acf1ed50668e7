// The level being edited: its board, its notes, its file, and the undo stack of its edits.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include "BoardEdits.h"
#include "LevelDocumentFile.h"
#include "velmora/Board.h"
#include "velmora/LevelText.h"

namespace velmora::editor {

// What of a level's notes is the designer's own writing: the title, hint and comments, without a
// stored solution, which the solver finds again.
LevelTextNotes DesignersNotes(LevelTextNotes notes);

class LevelDocument : public QObject {
  Q_OBJECT

 public:
  explicit LevelDocument(QObject* parent = nullptr);

  const Board& board() const { return board_; }
  const LevelTextNotes& notes() const { return notes_; }
  QUndoStack& undoStack() { return undo_; }
  // Whether closing would lose something: an edit since the last save, or a title, hint or
  // comments that the file does not hold (a level file holds only the board).
  bool modified() const { return !undo_.isClean() || notesUnsaved(); }
  // Whether the title, hint or comments are not in the file, even where the board is.
  bool notesUnsaved() const { return DesignersNotes(notes_) != DesignersNotes(savedNotes_); }

  // The file the level was opened from or last saved to; empty for a new level.
  const QString& fileName() const { return fileName_; }
  LevelFormat format() const { return format_; }
  // The file's bytes as last read or written, to notice a change made by someone else.
  const QByteArray& fileBytes() const { return fileBytes_; }

  // Starts over with `board` and no undo history, as a new or freshly opened level.
  void Reset(const Board& board, const LevelTextNotes& notes, const QString& fileName,
             LevelFormat format, const QByteArray& fileBytes);
  // Records that the level has just been written to `fileName` as `bytes`: in a level text with
  // its notes, in a level file without them.
  void MarkSaved(const QString& fileName, LevelFormat format, const QByteArray& bytes);

  // Replaces the title, hint and comments as one undoable step; nothing happens if they are the
  // same.
  void EditNotes(const LevelTextNotes& notes);
  // Sets the notes without recording a step; for the undo commands.
  void SetNotes(const LevelTextNotes& notes);

  // Replaces the board as one undoable step named `text`; nothing happens if it is the same.
  void Edit(const Board& after, const QString& text);

  // A stroke of the brush: every cell painted between Begin and End is one undoable step, while
  // the board shows each cell as soon as it is painted.
  void BeginStroke();
  void PaintCell(Cell cell, TileCode code);
  // Moves the figure to `cell` within the stroke (MoveFigure).
  void PaintFigure(Cell cell);
  void EndStroke();
  bool stroking() const { return stroking_; }

  // Sets the board without recording a step; for the undo commands.
  void SetBoard(const Board& board);

 signals:
  // The board changed, by an edit, an undo or redo, or a reset.
  void boardChanged();
  // modified() may have changed.
  void modifiedChanged();

 private:
  Board board_;
  LevelTextNotes notes_;
  LevelTextNotes savedNotes_;  // the notes as the file holds them
  QUndoStack undo_;
  QString fileName_;
  LevelFormat format_ = LevelFormat::LevelFile;
  QByteArray fileBytes_;
  Board strokeStart_;
  bool stroking_ = false;
};

}  // namespace velmora::editor
