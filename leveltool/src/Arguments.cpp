// Command-line arguments as Qt strings that keep every byte, so that file names stay exact.
#include "Arguments.h"

#include <string_view>

#include "velmora/Utf8.h"

namespace velmora::tool {

namespace {

constexpr char16_t escapeBase = 0xDC00;

}  // namespace

QString ArgumentText(const char* argument) {
  const std::string_view bytes(argument);
  QString text;
  for (std::size_t at = 0; at < bytes.size();) {
    const utf8::Decoded c = utf8::DecodeAt(bytes, at);
    if (c.valid) {
      // Character by character: decoding a string would drop a leading U+FEFF as a byte order
      // mark, and the bytes must come back exactly.
      if (QChar::requiresSurrogates(c.value)) {
        text += QChar(QChar::highSurrogate(c.value));
        text += QChar(QChar::lowSurrogate(c.value));
      } else {
        text += QChar(static_cast<char16_t>(c.value));
      }
    } else {
      text += QChar(static_cast<char16_t>(escapeBase + static_cast<unsigned char>(bytes[at])));
    }
    at += c.length;
  }
  return text;
}

std::string ArgumentBytes(const QString& text) {
  std::string bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      utf8::Append(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
      ++i;
    } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
      bytes += static_cast<char>(static_cast<unsigned char>(unit - escapeBase));
    } else {
      utf8::Append(bytes, unit);
    }
  }
  return bytes;
}

QStringList ArgumentList(int argc, char* argv[]) {
  QStringList list;
  for (int i = 1; i < argc; ++i) list << ArgumentText(argv[i]);
  return list;
}

}  // namespace velmora::tool
