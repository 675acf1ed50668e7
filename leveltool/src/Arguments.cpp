// Command-line arguments as Qt strings that keep every byte, so that file names stay exact.
#include "Arguments.h"

#include <cstring>

namespace velmora::tool {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `s`, or 0 if it is not one.
std::size_t SequenceLength(const unsigned char* s, std::size_t left, char32_t& value) {
  const unsigned char lead = s[0];
  if (lead < 0x80) {
    value = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (s[i] & 0x3Fu);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t c) {
  const auto byte = [&out](char32_t b) { out += static_cast<char>(static_cast<unsigned char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

QString ArgumentText(const char* argument) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(argument);
  const std::size_t size = std::strlen(argument);
  QString text;
  for (std::size_t at = 0; at < size;) {
    char32_t value = 0;
    const std::size_t length = SequenceLength(bytes + at, size - at, value);
    if (length == 0) {
      text += QChar(static_cast<char16_t>(escapeBase + bytes[at]));
      ++at;
    } else {
      const char32_t one[] = {value};
      text += QString::fromUcs4(one, 1);
      at += length;
    }
  }
  return text;
}

std::string ArgumentBytes(const QString& text) {
  std::string bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
      ++i;
    } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
      bytes += static_cast<char>(static_cast<unsigned char>(unit - escapeBase));
    } else {
      AppendUtf8(bytes, unit);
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
