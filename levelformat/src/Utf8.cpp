// Strict UTF-8 decoding and encoding of single characters, for the level text format; bytes as
// text that keeps them all.
#include "velmora/Utf8.h"

namespace velmora::utf8 {

// Converts between UTF-8, code points and UTF-16. EscapedText and Sanitized walk their input with
// the strict decoder, which gives an invalid byte the length 1, so they move on and try again at
// the next byte. EscapedText and EscapedBytes are a pair: a byte that does not decode travels as a
// lone low surrogate and comes back as the same byte. The decoder reads text[at] at once, so the
// position has to be below the size.
Decoded DecodeAt(std::string_view text, std::size_t at) {
  const Decoded invalid{0, 1, false};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;  // anything below this is an overlong form
  // 0xC0 and 0xC1 could lead nothing but overlong forms, and 0xF5 and above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else {
    return invalid;
  }
  if (text.size() - at < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return invalid;
    value = (value << 6) | (next & 0x3Fu);
  }
  // Catches what the lead byte alone cannot show: E0 80 80 has a valid shape but gives 0, below
  // 0x800.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return invalid;
  return {value, length, true};
}

void Append(std::string& out, char32_t c) {
  const auto byte = [&out](char32_t b) { out += static_cast<char>(static_cast<unsigned char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    // U+00E9, for example, becomes 0xC3 0xA9.
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

namespace {

// Bytes that fail to decode are 0x80 to 0xFF, so they land on U+DC80 to U+DCFF. Decoded text
// cannot produce these alone, because the decoder refuses surrogates.
constexpr char16_t escapeBase = 0xDC00;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string EscapedText(std::string_view bytes) {
  std::u16string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const Decoded c = DecodeAt(bytes, at);
    if (!c.valid) {
      text += static_cast<char16_t>(escapeBase + static_cast<unsigned char>(bytes[at]));
    } else if (c.value >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c.value - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c.value - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c.value);
    }
    at += c.length;
  }
  return text;
}

std::string EscapedBytes(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Pairs have to be tried first: U+1F480 is D83D DC80, and its second unit alone would pass for
    // the escaped byte 0x80.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      Append(bytes, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
      bytes += static_cast<char>(static_cast<unsigned char>(unit - escapeBase));
    } else {
      Append(bytes, unit);
    }
  }
  return bytes;
}

bool IsCommentCharacter(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  return (c == U'\t' || !control) && c != 0xFEFF;
}

std::string Sanitized(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    Append(out, d.valid && IsCommentCharacter(d.value) ? d.value : U'\uFFFD');
    at += d.length;
  }
  return out;
}

}  // namespace velmora::utf8
