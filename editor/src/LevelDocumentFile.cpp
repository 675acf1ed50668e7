// Reading and writing the editor's levels: level files of 256 bytes and level texts.
#include "LevelDocumentFile.h"

#include <algorithm>
#include <string_view>

#include "FileNames.h"
#include "velmora/LevelFile.h"
#include "velmora/LevelSource.h"
#include "velmora/Moves.h"
#include "velmora/OutputFile.h"
#include "velmora/Rating.h"
#include "velmora/RegularFile.h"

namespace velmora::editor {

namespace {

// Larger than any level text: a file this big is the wrong file, and is not kept in memory.
constexpr qint64 maxFileBytes = 1 << 20;

// The bytes of a file name for the system calls. "-" would be standard input or output to the
// shared reader and writer; in the editor it can only be a file of that name.
std::string LocalName(const QString& fileName) {
  return NameBytes(fileName == QLatin1String("-") ? QStringLiteral("./-") : fileName);
}

// Whether a stored solution still wins on the board, on its last press.
bool StillWins(const Board& board, const std::string& solution) {
  try {
    return MeasurePlay(board, ParseMoves(solution)).WinsOnLastPress();
  } catch (const MovesError&) {
    return false;
  }
}

}  // namespace

LevelFormat FormatForName(const QString& fileName) {
  return IsLevelTextName(NameBytes(fileName)) ? LevelFormat::LevelText : LevelFormat::LevelFile;
}

LevelContent ReadLevelDocument(const QString& fileName) {
  LevelContent content;
  content.format = FormatForName(fileName);
  try {
    LevelSource source = ReadLevelSource(
        LocalName(fileName),
        content.format == LevelFormat::LevelText ? LevelSourceKind::Text : LevelSourceKind::File);
    content.board = source.level.board;
    content.notes = std::move(source.level.notes);
    // The bytes of this very read, so that a later look at the disk compares like with like.
    content.bytes = QByteArray::fromStdString(source.bytes);
    for (const std::string& warning : source.warnings) {
      content.warnings.append(QString::fromLocal8Bit(warning.c_str()));
    }
  } catch (const LevelFileError& error) {
    throw LevelDocumentError(error.what());
  } catch (const LevelTextError& error) {
    throw LevelDocumentError(error.what());
  }
  return content;
}

QByteArray LevelDocumentBytes(const Board& board, const LevelTextNotes& notes, LevelFormat format) {
  if (format == LevelFormat::LevelText) {
    // A stored solution belongs to the board it was found on: after an edit that it no longer
    // wins, it is left out rather than written as the level's solution.
    LevelTextNotes kept = notes;
    if (!kept.solution.empty() && !StillWins(board, kept.solution)) kept.solution.clear();
    return QByteArray::fromStdString(FormatLevelText(board, kept));
  }
  return QByteArray(reinterpret_cast<const char*>(board.cells.data()), cellCount);
}

void WriteDocumentFile(const QString& fileName, const QByteArray& content) {
  try {
    // Never into a stream: a FIFO without a reader would freeze the window until one came.
    WriteRegularFile(
        LocalName(fileName),
        std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
  } catch (const OutputFileError& error) {
    throw LevelDocumentError(error.what());
  }
}

QByteArray CurrentFileBytes(const QString& fileName) {
  // Through the shared reader, which opens the name once without waiting: a FIFO that has taken
  // the file's place is refused, never read. As much as ReadLevelDocument reads.
  const std::size_t limit = FormatForName(fileName) == LevelFormat::LevelText
                                ? std::size_t{maxFileBytes} + 1
                                : std::size_t{cellCount};
  try {
    const std::string bytes = ReadRegularFile(LocalName(fileName), limit, "level file").bytes;
    QByteArray content = QByteArray::fromStdString(bytes);
    if (content.isNull()) content = QByteArray("");  // an empty file is not a missing one
    return content;
  } catch (const LevelFileError&) {
    return {};
  }
}

}  // namespace velmora::editor
