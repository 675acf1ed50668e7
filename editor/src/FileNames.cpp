// File names as the editor keeps them: Qt strings that hold the system's bytes exactly.
#include "FileNames.h"

#include <QDir>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "velmora/Utf8.h"

namespace velmora::editor {

QString NameFromBytes(std::string_view bytes) {
  // Unit by unit: QString::fromStdU16String would take a leading U+FEFF for a byte order mark.
  const std::u16string text = utf8::EscapedText(bytes);
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string NameBytes(const QString& name) { return utf8::EscapedBytes(name.toStdU16String()); }

QStringList ArgumentNames(int argc, char** argv) {
  QStringList names;
  for (int i = 0; i < argc; ++i) names << NameFromBytes(argv[i]);
  return names;
}

QString NameFromUrl(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  // The encoded path still has every byte, as %XX where it is not UTF-8; toLocalFile() would
  // decode those to U+FFFD.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return NameFromBytes(std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
}

QString ShownName(const QString& name) { return QString::fromStdString(NameBytes(name)); }

QString BaseName(const QString& name) { return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1); }

QString FolderName(const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QStringLiteral(".");
  return slash == 0 ? QStringLiteral("/") : name.left(slash);
}

QString AbsoluteName(const QString& name) {
  if (name.isEmpty()) return name;
  QString absolute = name;
  if (!name.startsWith(QLatin1Char('/'))) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error) absolute = NameFromBytes(here.native()) + QLatin1Char('/') + name;
  }
  // Only '/', "." and ".." are looked at: the escapes pass through unchanged.
  return QDir::cleanPath(absolute);
}

QString WithExtension(const QString& name, const QString& extension) {
  const QString base = BaseName(name);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(name.size() - base.size() + dot) : name;
  return stem + extension;
}

}  // namespace velmora::editor
