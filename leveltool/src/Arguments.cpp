// Command-line arguments as Qt strings that keep every byte, so that file names stay exact.
#include "Arguments.h"

#include "velmora/Utf8.h"

namespace velmora::tool {

QString ArgumentText(const char* argument) {
  // Copied unit by unit: QString::fromStdU16String would drop a leading U+FEFF as a byte order
  // mark, and the bytes must come back exactly.
  const std::u16string text = utf8::EscapedText(argument);
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string ArgumentBytes(const QString& text) { return utf8::EscapedBytes(text.toStdU16String()); }

QStringList ArgumentList(int argc, char* argv[]) {
  QStringList list;
  for (int i = 1; i < argc; ++i) list << ArgumentText(argv[i]);
  return list;
}

}  // namespace velmora::tool
