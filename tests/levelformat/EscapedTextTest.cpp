// Bytes as text and back: every byte string comes back exactly, valid UTF-8 reads as its
// characters, and only the bytes that are not UTF-8 become escapes.
#include <gtest/gtest.h>

#include <string>

#include "velmora/Utf8.h"

namespace velmora {
namespace {

TEST(EscapedText, KeepsEveryByteAndDecodesOnlyValidUtf8) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"room.lvl", u"room.lvl"},
      {"caf\xc3\xa9.lvl", u"caf\u00e9.lvl"},    // UTF-8 é
      {"caf\xe9.lvl", u"caf\xdce9.lvl"},        // Latin-1 é: not UTF-8, escaped
      {"\xef\xbb\xbfx", u"\ufeffx"},            // a leading byte order mark is a character
      {"\xf0\x9f\x99\x82", u"\U0001f642"},      // outside the basic plane: a surrogate pair
      {"\xed\xa0\x80", u"\xdced\xdca0\xdc80"},  // an encoded surrogate is not UTF-8
      {"\xc3", u"\xdcc3"},                      // cut short
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8::EscapedText(c.bytes), c.text);
    EXPECT_EQ(utf8::EscapedBytes(c.text), c.bytes);
  }
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  EXPECT_EQ(utf8::EscapedBytes(utf8::EscapedText(every)), every);
}

}  // namespace
}  // namespace velmora
