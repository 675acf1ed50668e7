// Reading the tool's inputs with clear errors, and writing its outputs whole or not at all.
#include "ToolFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Command.h"
#include "velmora/LevelFile.h"

namespace velmora::tool {

namespace {

// A level text is a few hundred bytes; anything much larger is the wrong file.
constexpr qint64 maxTextBytes = 1 << 20;

// Qt does not always say why a write failed; the system's errno then does.
QString WriteProblem(const QFileDevice& file, int reason) {
  if (reason != 0) return QString::fromLocal8Bit(std::strerror(reason));
  if (file.error() != QFileDevice::NoError) return file.errorString();
  return QStringLiteral("the content could not be written");
}

QString Quoted(const QString& fileName) { return QLatin1Char('\'') + fileName + QLatin1Char('\''); }

}  // namespace

Board ReadLevel(const QString& fileName) {
  return ReadLevelFile(QFile::encodeName(fileName).toStdString());
}

std::string TextSourceName(const QString& fileName) {
  return fileName == QLatin1String("-") ? std::string("standard input") : fileName.toStdString();
}

std::string ReadTextFile(const QString& fileName) {
  QFile file;
  if (fileName == QLatin1String("-")) {
    if (!file.open(stdin, QIODevice::ReadOnly)) throw ToolError("cannot read standard input");
  } else {
    if (fileName.isEmpty()) throw ToolError("no text file was named");
    const QFileInfo info(fileName);
    const QString named = QStringLiteral("text file ") + Quoted(fileName);
    if (!info.exists()) throw ToolError(named + QStringLiteral(" does not exist"));
    if (info.isDir()) throw ToolError(named + QStringLiteral(" is a directory"));
    // A FIFO or device could block or never end.
    if (!info.isFile()) throw ToolError(named + QStringLiteral(" is not a regular file"));
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
      throw ToolError(named + QStringLiteral(" cannot be opened: ") + file.errorString());
    }
  }
  const QByteArray content = file.read(maxTextBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    throw ToolError(QString::fromStdString(TextSourceName(fileName)) +
                    QStringLiteral(" cannot be read: ") + file.errorString());
  }
  if (content.size() > maxTextBytes) {
    throw ToolError(QString::fromStdString(TextSourceName(fileName)) +
                    QStringLiteral(" is larger than 1 MiB; a level text is a few hundred bytes"));
  }
  return content.toStdString();
}

void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
  if (fileName.isEmpty()) throw ToolError("no output file was named");
  const QString named = QStringLiteral("cannot write ") + Quoted(fileName);
  if (QFileInfo(fileName).isDir()) throw ToolError(named + QStringLiteral(": it is a directory"));
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw ToolError(named + QStringLiteral(": ") + file.errorString());
  // Returning or throwing before commit() removes the temporary file and keeps the old one.
  // The explicit flush matters: commit() alone does not notice a write that fails while it
  // empties the buffer (a full disk, a file size limit), and would rename a cut-short file.
  errno = 0;
  const bool written = write(file) && file.flush() && file.error() == QFileDevice::NoError;
  const int reason = errno;
  if (!written) throw ToolError(named + QStringLiteral(": ") + WriteProblem(file, reason));
  if (!file.commit()) throw ToolError(named + QStringLiteral(": ") + file.errorString());
}

void WriteFileAtomically(const QString& fileName, const QByteArray& content) {
  WriteFileAtomically(
      fileName, [&content](QIODevice& device) { return device.write(content) == content.size(); });
}

QByteArray LevelFileBytes(const Board& board) {
  return QByteArray(reinterpret_cast<const char*>(board.cells.data()), cellCount);
}

void WriteStandardOutput(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw ToolError("cannot write to standard output");
  }
}

}  // namespace velmora::tool
