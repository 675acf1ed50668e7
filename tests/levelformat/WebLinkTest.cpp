// Tests of web links that carry a level: the exact text of a link, and what a broken one says.
#include <gtest/gtest.h>

#include <string>

#include "velmora/WebLink.h"

namespace velmora {
namespace {

// Puts each byte value in the cell of the same index, so a swapped, lost or altered byte shows in
// the link. The result must match everyByteText, which encodes the bytes in this order.
Board EveryByte() {
  Board board;
  for (std::size_t i = 0; i < board.cells.size(); ++i) board.cells[i] = static_cast<TileCode>(i);
  return board;
}

// base64url of the bytes 0 to 255, from another implementation (Python's base64 module).
constexpr std::string_view everyByteText =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0-P0BBQkNE"
    "RUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn-AgYKDhIWGh4iJ"
    "iouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq-wsbKztLW2t7i5uru8vb6_wMHCw8TFxsfIycrLzM3O"
    "z9DR0tPU1dbX2Nna29zd3t_g4eLj5OXm5-jp6uvs7e7v8PHy8_T19vf4-fr7_P3-_w";

TEST(WebLinkTest, LinkIsTheBaseThenTheLevelInUnpaddedBase64url) {
  const std::string link = WebLink(EveryByte(), "https://example.org/velmora/index.html");
  EXPECT_EQ(link, "https://example.org/velmora/index.html#level=" + std::string(everyByteText));
  // 256 bytes are 85 groups of three and one byte over: 85 * 4 + 2 = 342 characters, with no '='
  // to fill the last group.
  EXPECT_EQ(everyByteText.size(), webLinkLevelLength);
  // A default board is all floor, code 0, and 'A' stands for six zero bits.
  EXPECT_EQ(WebLink(Board{}, ""), "#level=" + std::string(webLinkLevelLength, 'A'));
}

TEST(WebLinkTest, EveryLevelComesBackFromItsLink) {
  Board board = EveryByte();
  // Each round checks a different arrangement of the bytes.
  for (int round = 0; round < 4; ++round) {
    const std::string link = WebLink(board, "file:///usr/share/velmora/web/index.html");
    EXPECT_TRUE(HasWebLinkLevel(link));
    EXPECT_EQ(LevelFromWebLink(link), board);
    // The fragment alone, with or without its '#', carries the same level.
    const std::string fragment = link.substr(link.find('#'));
    EXPECT_EQ(LevelFromWebLink(fragment), board);
    EXPECT_EQ(LevelFromWebLink(fragment.substr(1)), board);
    // Modulo 256 this maps 0 to 255 and 1 to 6. Because 7 is odd, no two codes meet, so each new
    // board still holds all 256 values.
    for (TileCode& code : board.cells) code = static_cast<TileCode>(code * 7 + 255);
  }
}

TEST(WebLinkTest, BaseWithAFragmentOfItsOwnIsRefused) {
  try {
    WebLink(Board{}, "https://example.org/#top");
    FAIL() << "no error";
  } catch (const WebLinkError& error) {
    EXPECT_STREQ(error.what(),
                 "the address 'https://example.org/#top' has a fragment ('#...') already; the "
                 "level goes into the fragment");
  }
}

TEST(WebLinkTest, BrokenLinkSaysWhatIsWrongWithIt) {
  const std::string good(everyByteText);
  // Positions count from 1 after "level=". Characters are checked before the length, so padding is
  // reported as a bad '=' at 343, not as a wrong size. Two characters carry one byte, and 343
  // carry 257. With 341, one is left over after 85 groups of four, and its six bits make no byte.
  const struct {
    std::string link;
    const char* problem;
  } cases[] = {
      {"index.html", "the link holds no level: its fragment does not start with 'level='"},
      {"index.html#top", "the link holds no level: its fragment does not start with 'level='"},
      {"#level=" + good.substr(0, 20) + "+" + good.substr(21),
       "the level in the link has the character '+' at position 21, which base64url does not use"},
      {"#level=" + good + "==",
       "the level in the link has the character '=' at position 343, which base64url does not "
       "use"},
      {"#level=" + good + "&x",
       "the level in the link has the character '&' at position 343, which base64url does not "
       "use"},
      {"#level= " + good,
       "the level in the link has the byte 0x20 at position 1, which base64url "
       "does not use"},
      {"#level=", "the level in the link holds 0 bytes; a level needs 256"},
      {"#level=AA", "the level in the link holds 1 byte; a level needs 256"},
      {"#level=" + good.substr(0, 340), "the level in the link holds 255 bytes; a level needs 256"},
      {"#level=" + good + "A", "the level in the link holds 257 bytes; a level needs 256"},
      {"#level=" + good.substr(0, 341),
       "the level in the link is cut off: 341 characters of base64url make no whole number of "
       "bytes; a level is 342"},
  };
  for (const auto& c : cases) {
    // HasWebLinkLevel tells only whether a level is present, not whether it can be read: it must
    // be true even for the damaged levels here.
    EXPECT_EQ(HasWebLinkLevel(c.link), c.link.find("level=") != std::string::npos) << c.link;
    try {
      LevelFromWebLink(c.link);
      // Does not end the test, so one link accepted by mistake does not hide the results of the
      // others.
      ADD_FAILURE() << "no error for " << c.link;
    } catch (const WebLinkError& error) {
      EXPECT_STREQ(error.what(), c.problem) << c.link;
    }
  }
}

}  // namespace
}  // namespace velmora
