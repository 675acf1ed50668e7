// Reading and writing the editor's levels: level files of 256 bytes and level texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "velmora/Board.h"
#include "velmora/LevelText.h"

namespace velmora::editor {

enum class LevelFormat { LevelFile, LevelText };

// A file the editor cannot read or write; what() names the file and the problem.
class LevelDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LevelContent {
  Board board;
  LevelTextNotes notes;  // kept from a level text; empty for a level file
  LevelFormat format = LevelFormat::LevelFile;
  QByteArray bytes;      // the file as read, to notice later changes on disk
  QStringList warnings;  // what the reader noticed, e.g. a level file that looks like a text
};

// Names ending in .txt (in any case) are level texts, every other name a level file.
LevelFormat FormatForName(const QString& fileName);

// Reads a level in the format its name calls for, as every program reads it. Throws
// LevelDocumentError.
LevelContent ReadLevelDocument(const QString& fileName);

// The bytes of the level in `format`. A level text keeps the stored solution of `notes` only
// where it still wins on `board`.
QByteArray LevelDocumentBytes(const Board& board, const LevelTextNotes& notes, LevelFormat format);

// Writes `content` through the shared output writer as a regular file only: a file is replaced
// only by a complete one, so any failure leaves the old file whole, and a FIFO, a device or
// standard output is refused, since writing into it could keep the window waiting. Throws
// LevelDocumentError.
void WriteDocumentFile(const QString& fileName, const QByteArray& content);

// The file's bytes as they are on disk now, as much as ReadLevelDocument reads (a level text
// whole, up to 1 MiB and one byte; a level file's first 256 bytes), or a null array if it is not
// a regular file or cannot be read. Never waits: the name is opened once, without blocking.
QByteArray CurrentFileBytes(const QString& fileName);

}  // namespace velmora::editor
