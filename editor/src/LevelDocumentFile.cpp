// Reading and writing the editor's levels: level files of 256 bytes and level texts.
#include "LevelDocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "velmora/OutputFile.h"

namespace velmora::editor {

namespace {

// A level text is a few hundred bytes; anything much larger is the wrong file.
constexpr qint64 maxFileBytes = 1 << 20;

QString Quoted(const QString& fileName) { return QLatin1Char('\'') + fileName + QLatin1Char('\''); }

[[noreturn]] void Fail(const QString& message) {
  throw LevelDocumentError(message.toLocal8Bit().toStdString());
}

QByteArray ReadWholeFile(const QString& fileName, const QString& kind) {
  const QFileInfo info(fileName);
  const QString named = kind + QLatin1Char(' ') + Quoted(fileName);
  if (!info.exists()) Fail(named + QStringLiteral(" does not exist"));
  if (info.isDir()) Fail(named + QStringLiteral(" is a directory"));
  if (!info.isFile()) Fail(named + QStringLiteral(" is not a regular file"));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(named + QStringLiteral(" cannot be opened: ") + file.errorString());
  }
  const QByteArray content = file.read(maxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    Fail(named + QStringLiteral(" cannot be read: ") + file.errorString());
  }
  if (content.size() > maxFileBytes) {
    Fail(named + QStringLiteral(" is larger than 1 MiB; a level is a few hundred bytes"));
  }
  return content;
}

}  // namespace

LevelFormat FormatForName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? LevelFormat::LevelText
                                                                        : LevelFormat::LevelFile;
}

LevelContent ReadLevelDocument(const QString& fileName) {
  LevelContent content;
  content.format = FormatForName(fileName);
  if (content.format == LevelFormat::LevelFile) {
    content.bytes = ReadWholeFile(fileName, QStringLiteral("level file"));
    if (content.bytes.size() < cellCount) {
      Fail(QStringLiteral("level file %1 holds %2 bytes; a level file has %3")
               .arg(Quoted(fileName))
               .arg(content.bytes.size())
               .arg(cellCount));
    }
    std::copy_n(reinterpret_cast<const std::uint8_t*>(content.bytes.constData()), cellCount,
                reinterpret_cast<std::uint8_t*>(content.board.cells.data()));
    return content;
  }
  content.bytes = ReadWholeFile(fileName, QStringLiteral("level text"));
  try {
    content.board = ParseLevelText(content.bytes.toStdString(), fileName.toStdString());
  } catch (const LevelTextError& error) {
    throw LevelDocumentError(error.what());
  }
  return content;
}

QByteArray LevelDocumentBytes(const Board& board, const LevelTextNotes& notes, LevelFormat format) {
  if (format == LevelFormat::LevelText)
    return QByteArray::fromStdString(FormatLevelText(board, notes));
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
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray content = file.read(maxFileBytes + 1);
  if (content.isNull()) content = QByteArray("");  // an empty file is not a missing one
  return content;
}

}  // namespace velmora::editor
