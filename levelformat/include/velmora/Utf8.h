// Strict UTF-8 decoding and encoding of single characters, for the level text format and for
// anything else that must tell valid UTF-8 from stray bytes; and bytes as text that keeps them
// all, for file names and command-line arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::utf8 {

struct Decoded {
  char32_t value;      // the character; meaningless when !valid
  std::size_t length;  // bytes taken: the character's length, or 1 for an invalid byte
  bool valid;
};

// Decodes the character that starts at text[at]. Overlong forms, surrogates, values above
// U+10FFFF and truncated sequences are invalid.
Decoded DecodeAt(std::string_view text, std::size_t at);

void Append(std::string& out, char32_t c);

// Whether a comment line may hold `c`: anything but control characters (a tab is fine) and the
// byte order mark.
bool IsCommentCharacter(char32_t c);

// Bytes as UTF-16 text that keeps every one of them, for names and arguments, which need not be
// UTF-8: valid UTF-8 is decoded character by character (a leading U+FEFF stays), and each other
// byte becomes the lone surrogate U+DC00 + byte, as Python's "surrogateescape" does.
std::u16string EscapedText(std::string_view bytes);

// The bytes of text that EscapedText made, or of any other UTF-16 text, as UTF-8.
std::string EscapedBytes(std::u16string_view text);

// One line of `text` for a comment: every invalid byte and every character that a comment may
// not hold replaced by U+FFFD.
std::string Sanitized(std::string_view text);

}  // namespace velmora::utf8
