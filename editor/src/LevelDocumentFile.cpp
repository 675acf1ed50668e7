// Reading and writing the editor's levels: level files of 256 bytes and level texts.
#include "LevelDocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "velmora/LevelFile.h"
#include "velmora/LevelSource.h"
#include "velmora/Moves.h"
#include "velmora/OutputFile.h"
#include "velmora/Rating.h"

namespace velmora::editor {

namespace {

// Larger than any level text: a file this big is the wrong file, and is not kept in memory.
constexpr qint64 maxFileBytes = 1 << 20;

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
  return IsLevelTextName(QFile::encodeName(fileName).toStdString()) ? LevelFormat::LevelText
                                                                    : LevelFormat::LevelFile;
}

LevelContent ReadLevelDocument(const QString& fileName) {
  // "-" would be standard input to the shared reader; here it can only be a file of that name.
  const QString path = fileName == QLatin1String("-") ? QStringLiteral("./-") : fileName;
  LevelContent content;
  content.format = FormatForName(fileName);
  try {
    LevelSource source = ReadLevelSource(
        QFile::encodeName(path).toStdString(),
        content.format == LevelFormat::LevelText ? LevelSourceKind::Text : LevelSourceKind::File);
    content.board = source.level.board;
    content.notes = std::move(source.level.notes);
    for (const std::string& warning : source.warnings) {
      content.warnings.append(QString::fromLocal8Bit(warning.c_str()));
    }
  } catch (const LevelFileError& error) {
    throw LevelDocumentError(error.what());
  } catch (const LevelTextError& error) {
    throw LevelDocumentError(error.what());
  }
  content.bytes = CurrentFileBytes(path);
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
    WriteOutputFile(
        QFile::encodeName(fileName).toStdString(),
        std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
  } catch (const OutputFileError& error) {
    throw LevelDocumentError(error.what());
  }
}

QByteArray CurrentFileBytes(const QString& fileName) {
  // Only a regular file: reading a FIFO that has taken the file's place would block.
  if (!QFileInfo(fileName).isFile()) return {};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray content = file.read(maxFileBytes + 1);
  if (content.isNull()) content = QByteArray("");  // an empty file is not a missing one
  return content;
}

}  // namespace velmora::editor
