// Tests of the level text format: lossless round trips, accepted spellings and parse errors.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>

#include "velmora/LevelLegend.h"
#include "velmora/LevelText.h"

namespace velmora {
namespace {

// A board that holds every byte value once: cell k holds k.
Board EveryValueBoard() {
  // Codes 0 to 16 have fixed characters and 17 to 255 need a declaration, so the text of this
  // board carries 239 declarations, the most that one board can call for.
  Board board;
  for (int k = 0; k < cellCount; ++k)
    board.cells[static_cast<std::size_t>(k)] = static_cast<TileCode>(k);
  return board;
}

// A board of one repeated code needs at most one declaration in its text, and none if the code has
// a fixed character.
Board Filled(TileCode code) {
  Board board;
  board.cells.fill(code);
  return board;
}

// Ends each copy with a newline, the last one too, so that results can be joined to other rows or
// notes without a separator. The CRLF case below passes a row that already ends in a carriage
// return.
std::string Repeat(std::string_view row, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) (text += row) += '\n';
  return text;
}

// Must stay 16 characters long and stand above floorRows: constants in one source file are
// initialised in the order of their definitions, and floorRows is built from this one.
const std::string floorRow = "................";
const std::string floorRows = Repeat(floorRow, 16);

TEST(LevelTextRoundTrip, EveryByteValueInOneBoard) {
  const Board board = EveryValueBoard();
  const std::string text = FormatLevelText(board);
  EXPECT_EQ(ParseLevelText(text), board);
  // Compares texts rather than boards, so it also catches a change in the choice of characters or
  // the order of lines that would still parse to the same board.
  EXPECT_EQ(FormatLevelText(ParseLevelText(text)), text) << "formatting is not deterministic";
}

TEST(LevelTextRoundTrip, EachByteValueFillingTheBoard) {
  // The counter is an int because a one-byte counter would wrap from 255 to 0 and never reach 256.
  for (int v = 0; v < 256; ++v) {
    const Board board = Filled(static_cast<TileCode>(v));
    EXPECT_EQ(ParseLevelText(FormatLevelText(board)), board) << "value " << v;
  }
}

TEST(LevelTextRoundTrip, RandomBoards) {
  // The fixed seed gives the same boards on each run with one standard library. Another library
  // may draw different ones, since the standard leaves the distributions' algorithm open.
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> anyByte(0, 255);
  // Both bounds of the distribution are inclusive, hence the minus one.
  std::uniform_int_distribution<int> namedCode(0, namedTileCodes - 1);
  for (int i = 0; i < 300; ++i) {
    Board board;
    // Alternate between boards of any bytes and game-like boards with a few odd codes.
    for (TileCode& cell : board.cells) {
      // Boards with an even i take any byte in each cell, and the short circuit skips the first
      // draw. On the others a cell is odd with a chance of 8 in 256, about 8 cells a board. An odd
      // cell can still draw a named code.
      const bool odd = i % 2 == 0 || anyByte(random) < 8;
      cell = static_cast<TileCode>(odd ? anyByte(random) : namedCode(random));
    }
    const LevelTextNotes notes{"Board " + std::to_string(i), {"seeded", "random"}, "a hint"};
    // Stops at the first board that fails, and its number in the message is enough to find it
    // again. The notes vary with i but must not affect the board that is read.
    ASSERT_EQ(ParseLevelText(FormatLevelText(board, notes)), board) << "board " << i;
  }
}

// Declarations go by ascending code, not by first appearance: 200 stands at (2, 0), before 17 at
// (3, 0), yet 17 is declared first and gets '0', leaving '1' for 200. A code used twice, as 200 is
// here, is declared once. An empty hint writes no line.
TEST(LevelTextFormat, WritesTitleCommentsDeclarationsThenRows) {
  Board board;
  board(0, 0) = Wall;
  board(1, 0) = Player;
  board(2, 0) = static_cast<TileCode>(200);
  board(3, 0) = static_cast<TileCode>(17);
  board(15, 15) = static_cast<TileCode>(200);
  const std::string expected =
      "; title: First Steps\n"
      "; made by hand\n"
      "= 0 17\n"
      "= 1 200\n"
      "#@10............\n" +
      Repeat(floorRow, 14) + "...............1\n";
  EXPECT_EQ(FormatLevelText(board, {"First Steps", {"made by hand"}, ""}), expected);
}

TEST(LevelTextFormat, NamedCodesUseTheFixedLegend) {
  Board board;
  // Codes 0 to 15 fill the top row and code 16 lands at (0, 1), which is why '&' opens the second
  // row.
  for (int code = 0; code < namedTileCodes; ++code)
    board(code % 16, code / 16) = static_cast<TileCode>(code);
  const std::string text = FormatLevelText(board);
  // With named codes alone there are no declarations, so the rows start at offset 0. The 34
  // characters are two rows of 16 cells with their newlines.
  EXPECT_EQ(text.substr(0, 34), ".#$@~ESG^>v<IHCO\n&...............\n");
}

TEST(LevelTextFormat, NotesThatCouldBreakTheTextStayComments) {
  const Board board = EveryValueBoard();
  // Written bare, "= x 20" would read as a declaration and "####" as a short row. The line breaks
  // inside the title and the first comment would also let text escape from its comment line.
  const LevelTextNotes notes{"two\nlines", {"a\r\nb", "", "bad \xFF byte", "= x 20", "####"}, ""};
  const std::string text = FormatLevelText(board, notes);
  EXPECT_EQ(ParseLevelText(text), board);
  // Each line of a title gets a prefix of its own, so the second line stays part of the title.
  EXPECT_NE(text.find("; title: two\n; title: lines\n"), std::string::npos) << text;
  // The three bytes are U+FFFD in UTF-8, written in place of the byte 0xFF, which would make the
  // whole text unreadable to the parser.
  EXPECT_NE(text.find("; bad \xEF\xBF\xBD byte\n"), std::string::npos) << text;
}

TEST(LevelTextNotes, TitleHintAndCommentsAreReadWhereverTheyStand) {
  // A note needs exactly one space between ';' and its keyword. Two spaces, or none, make the line
  // a plain comment, as the last two lines show.
  const std::string text = "; title: The Ferry\n; first comment\n;\n" + floorRows +
                           "; hint: Push the block first.\n; hint:\tThen ride.\n;  title: not one\n"
                           ";hint: nor this\n";
  const LevelText level = ParseLevelTextWithNotes(text);
  EXPECT_EQ(level.board, Board{});
  EXPECT_EQ(level.notes.title, "The Ferry");
  // Hint lines are joined by a newline in the order they stand. The separator after the colon may
  // be a space or a tab, and it is not part of the hint.
  EXPECT_EQ(level.notes.hint, "Push the block first.\nThen ride.");
  // A comment loses one space after its ';' and keeps any further ones, so ";  title: not one"
  // gives " title: not one". A bare ';' still counts, as an empty comment.
  EXPECT_EQ(level.notes.comments,
            (std::vector<std::string>{"first comment", "", " title: not one", "hint: nor this"}));
}

TEST(LevelTextNotes, TheStoredSolutionIsANoteOfItsOwn) {
  const std::string text =
      "; title: T\n; solution: urrD\n" + floorRows + "; solution: dL\n;solution: a comment\n";
  const LevelText level = ParseLevelTextWithNotes(text);
  // Solution lines are joined like hint lines, even with the board between them.
  EXPECT_EQ(level.notes.solution, "urrD\ndL");
  EXPECT_EQ(level.notes.comments, std::vector<std::string>{"solution: a comment"});
  // Written after the hint, before the board.
  const std::string written = FormatLevelText(Board{}, {"T", {}, "H", "urrD"});
  // The three lines take 11, 10 and 17 characters with their newlines, 38 together.
  EXPECT_EQ(written.substr(0, 38), "; title: T\n; hint: H\n; solution: urrD\n");
}

TEST(LevelTextNotes, WrittenNotesReadBackTheSame) {
  // The hard cases are comments that begin like a note, such as "title: only a comment": the
  // writer must put them in a form that the reader does not take for a title. Empty lines must
  // survive too, so the hint "\n\n" has to come back as three empty lines.
  const std::vector<LevelTextNotes> cases{
      {},
      {"Title only", {}, ""},
      {"", {}, "Hint only"},
      {"Two\nline title", {"a", "", "  indented", "= x 20", "####"}, "A hint\nof two lines"},
      {"", {"title: only a comment", "hint: so is this", " hint: and this"}, ""},
      {"\nstarts with an empty line", {"one line"}, "\n\n"},
      {"\u00C9l\u00E9ments", {"UTF-8 \u2192 fine"}, "\u00BFQu\u00E9?"},
      {"Solved", {"solution: only a comment"}, "A hint", "urrDDddld"},
      {"", {}, "", "uRRd\nLLd"},
  };
  for (const LevelTextNotes& notes : cases) {
    // The board with the most declarations is used so that notes and declarations meet in one
    // text.
    const LevelText level{EveryValueBoard(), notes};
    const LevelText back = ParseLevelTextWithNotes(FormatLevelText(level));
    EXPECT_EQ(back.board, level.board);
    EXPECT_EQ(back.notes, notes) << FormatLevelText(level);
  }
}

TEST(LevelTextNotes, ControlCharactersInNotesAreWrittenAsReplacementCharacters) {
  // The length 4 is given because a string built from the literal alone would end at the NUL. The
  // title, the comment and the hint each carry something that the reader refuses inside a comment.
  const LevelTextNotes notes{"a\rb\x1B", {std::string("nul\0", 4)}, "bom\xEF\xBB\xBF"};
  const LevelText back = ParseLevelTextWithNotes(FormatLevelText(Board{}, notes));
  EXPECT_EQ(back.notes.title, "a\uFFFDb\uFFFD");
  EXPECT_EQ(back.notes.comments, std::vector<std::string>{"nul\uFFFD"});
  // The byte order mark is three bytes but one character, so it becomes a single replacement
  // character.
  EXPECT_EQ(back.notes.hint, "bom\uFFFD");
}

// A note to be written is checked by the rules the reader reads comments with, so that what
// is written reads back as it was given.
TEST(LevelTextNotes, NoteTextIsCheckedAsTheReaderChecksComments) {
  // The two texts differ only for CRLF, which counts as one line end and reads back as a plain
  // newline.
  const struct {
    std::string text, readBack;
  } accepted[] = {{"", ""},
                  {"Two Rooms", "Two Rooms"},
                  {"tab\there", "tab\there"},
                  {"first\nsecond", "first\nsecond"},
                  {"line\r\nend", "line\nend"},
                  {"\u00e4\u4e2d\U0001F600", "\u00e4\u4e2d\U0001F600"}};
  for (const auto& c : accepted) {
    // The second argument comes back as the source of an error, and the third names the text in
    // its message, as in "found a carriage return in the title".
    EXPECT_NO_THROW(CheckNoteText(c.text, "--title", "the title")) << c.text;
    const LevelTextNotes notes{c.text, {}, ""};
    EXPECT_EQ(ParseLevelTextWithNotes(FormatLevelText(Board{}, notes)).notes.title, c.readBack);
  }
  const struct {
    std::string text;
    int line, column;
    std::string problem;
  } refused[] = {
      {"\xEF\xBB\xBF", 1, 1, "found a byte order mark (U+FEFF) in the title"},
      {"a\x01", 1, 2, "found control character U+0001 in the title"},
      {"a\rb", 1, 2, "found a carriage return in the title"},
      {"ok\nbad\xFF", 2, 4, "byte 0xFF is not UTF-8; expected UTF-8 text"},
      {std::string("nul\0", 4), 1, 4, "found control character U+0000 in the title"},
  };
  for (const auto& c : refused) {
    try {
      CheckNoteText(c.text, "--title", "the title");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const LevelTextError& error) {
      EXPECT_EQ(error.source(), "--title");
      EXPECT_EQ(error.line(), c.line) << error.what();
      EXPECT_EQ(error.column(), c.column) << error.what();
      // Position 0 means that the message begins with the expected words; more may follow them.
      EXPECT_EQ(error.problem().find(c.problem), 0u) << error.what();
    }
  }
}

TEST(LevelLegend, ExtraCharactersAreDistinctAndFreeForDeclarations) {
  const auto& extras = ExtraLegendCharacters();
  std::set<char32_t> seen;
  for (const char32_t c : extras) {
    // insert() reports false in its second value when the character is already in the set.
    EXPECT_TRUE(seen.insert(c).second) << "U+" << std::hex << static_cast<unsigned>(c) << " twice";
    // A character that is fixed or reserved would be refused in a declaration, and the written
    // text could not be read back.
    EXPECT_FALSE(FixedLegendCode(c).has_value());
    EXPECT_FALSE(IsReservedLegendCharacter(c));
    EXPECT_GT(c, U' ');
    // Leaves out 0x7F to 0xBF, which holds DEL, the C1 controls and the Latin-1 signs, among them
    // the non-breaking space.
    EXPECT_TRUE(c < 0x7F || c >= 0xC0) << "control or symbol character";
  }
  // The printable ASCII characters come first, so that most levels stay plain ASCII.
  EXPECT_EQ(extras[0], U'0');
  // ASCII has 94 printable characters besides the space. Without the 17 fixed ones and the
  // reserved ';' and '=' there are 75, at indexes 0 to 74. '~' is fixed, so '}' is the last.
  EXPECT_EQ(extras[74], U'}');
  EXPECT_EQ(extras[75], U'\u00C0');
}

struct Accepted {
  // Also becomes the test's name, so labels must stay distinct after their punctuation and spaces
  // turn into underscores.
  const char* what;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It shows the label instead of the whole level text.
void PrintTo(const Accepted& accepted, std::ostream* out) { *out << accepted.what; }

class LevelTextAccepts : public testing::TestWithParam<Accepted> {};

// Every text here spells the same board: a wall at (0, 0), code 200 at (1, 0), floor elsewhere.
TEST_P(LevelTextAccepts, Spelling) {
  Board expected;
  expected(0, 0) = Wall;
  expected(1, 0) = static_cast<TileCode>(200);
  EXPECT_EQ(ParseLevelText(GetParam().text), expected) << GetParam().text;
}

// Uses 'x', so a text with this row must declare 'x' as 200 on an earlier line.
const std::string firstRow = "#x..............\n";
const std::string restRows = Repeat(floorRow, 15);

// Each text must add up to 16 rows, with comments, blank lines and declarations not counted. The
// declaration between rows, for example, stands after 2 rows and is followed by 14.
INSTANTIATE_TEST_SUITE_P(
    Spellings, LevelTextAccepts,
    testing::Values(
        Accepted{"plain", "= x 200\n" + firstRow + restRows},
        Accepted{"no newline at the end",
                 "= x 200\n" + firstRow + restRows.substr(0, restRows.size() - 1)},
        Accepted{"CRLF line ends", "= x 200\r\n#x..............\r\n" + Repeat(floorRow + "\r", 15)},
        Accepted{"byte order mark", "\xEF\xBB\xBF= x 200\n" + firstRow + restRows},
        Accepted{"comments and blank lines anywhere",
                 "; title: T\n\n;x\n= x 200\n  \t\n" + firstRow + ";\n\n" + restRows + "; end\n\n"},
        Accepted{"declaration between rows",
                 "= x 200\n" + firstRow + floorRow + "\n= z 30\n" + Repeat(floorRow, 14)},
        Accepted{"spaces and tabs around the declaration's parts",
                 "=\t x  \t200  \t\n" + firstRow + restRows},
        Accepted{"leading zeros", "= x 0200\n" + firstRow + restRows},
        Accepted{"two characters for one code", "= x 200\n= y 200\n#y..............\n" + restRows},
        Accepted{"unused declaration", "= x 200\n= z 17\n" + firstRow + restRows},
        Accepted{"non-ASCII character", "= \u00E9 200\n#\u00E9..............\n" + restRows},
        Accepted{"Greek letter", "= \u03A9 200\n#\u03A9..............\n" + restRows},
        Accepted{"tab and any visible text in a comment",
                 "; \ttab \u00E9 \u200B ok\n= x 200\n" + firstRow + restRows}),
    [](const testing::TestParamInfo<Accepted>& test) {
      std::string name;
      // GoogleTest allows only letters, digits and underscores in these names, so "CRLF line ends"
      // becomes "CRLF_line_ends". The cast is needed because isalnum is undefined for a negative
      // char.
      for (const char c : std::string(test.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct Rejected {
  const char* what;
  std::string text;
  int line;
  // Points at the first thing that does not fit, or just past the end when something is missing:
  // 15 for a row of 14 cells. A code out of range is reported at its first digit, column 5 in "= x
  // 256", and extra text where it begins, column 9 in "= x 200 201".
  int column;
  const char* problem;  // a part of the message
};

void PrintTo(const Rejected& rejected, std::ostream* out) { *out << rejected.what; }

class LevelTextRejects : public testing::TestWithParam<Rejected> {};

TEST_P(LevelTextRejects, WithLineColumnAndWhatWasExpected) {
  const Rejected& c = GetParam();
  try {
    // The name passed here is the source that must open the message.
    ParseLevelText(c.text, "bad.txt");
    FAIL() << "accepted:\n" << c.text;
  } catch (const LevelTextError& error) {
    EXPECT_EQ(error.line(), c.line) << error.what();
    EXPECT_EQ(error.column(), c.column) << error.what();
    EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.what();
    const std::string where =
        "bad.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix "bad.txt:line:column: ".
    EXPECT_EQ(std::string(error.what()).rfind(where, 0), 0u) << error.what();
  }
}

// When adding a case, keep the rest of the text valid, so that the intended problem is the first
// one met. Texts that contain a NUL need an explicit length. A malformed UTF-8 sequence is
// reported by its first byte, as 0xED is for the surrogate.
INSTANTIATE_TEST_SUITE_P(
    Errors, LevelTextRejects,
    testing::Values(
        Rejected{"empty text", "", 1, 1, "ends after 0 board rows; expected 16 rows"},
        Rejected{"only comments", "; nothing\n", 2, 1, "ends after 0 board rows"},
        Rejected{"too few rows", Repeat(floorRow, 15), 16, 1, "ends after 15 board rows"},
        Rejected{"too few rows, no final newline", floorRow + "\n" + floorRow, 2, 17,
                 "ends after 2 board rows"},
        Rejected{"too many rows", floorRows + floorRow + "\n", 17, 1, "17th board row"},
        Rejected{"short row", floorRow + "\n" + "..............\n" + Repeat(floorRow, 14), 2, 15,
                 "row 2 has only 14 cells; expected 16"},
        Rejected{"long row", "................#\n" + Repeat(floorRow, 15), 1, 17,
                 "row 1 is longer than 16 cells: expected the end of the line, found '#'"},
        Rejected{"trailing space", floorRow + " \n" + Repeat(floorRow, 15), 1, 17, "found a space"},
        Rejected{"space inside a row", "....... ........\n" + Repeat(floorRow, 15), 1, 8,
                 "found a space in row 1; expected a cell character"},
        Rejected{"leading space", " ...............\n" + Repeat(floorRow, 15), 1, 1,
                 "found a space"},
        Rejected{"tab in a row", Repeat(floorRow, 3) + "...\t............\n" + Repeat(floorRow, 12),
                 4, 4, "found a tab in row 4"},
        Rejected{"unknown character",
                 Repeat(floorRow, 5) + "....x...........\n" + Repeat(floorRow, 10), 6, 5,
                 "unknown cell character 'x'; expected one of . # $ @ ~ E S G ^ > v < I H C O &"},
        Rejected{"used before its declaration",
                 "#x..............\n= x 200\n" + Repeat(floorRow, 15), 1, 2,
                 "or a declaration '= x CODE' on an earlier line"},
        Rejected{"lone carriage return", "....\r...........\n" + Repeat(floorRow, 15), 1, 5,
                 "found a carriage return in row 1"},
        Rejected{"NUL byte", std::string("..\0.............\n", 17) + Repeat(floorRow, 15), 1, 3,
                 "control character U+0000"},
        Rejected{"reserved character in a row", "..;.............\n" + Repeat(floorRow, 15), 1, 3,
                 "found ';' in row 1"},
        Rejected{"invalid UTF-8", "..\xC3(............\n" + Repeat(floorRow, 15), 1, 3,
                 "byte 0xC3 is not UTF-8; expected UTF-8 text"},
        Rejected{"overlong UTF-8", "; \xC0\xAF\n" + floorRows, 1, 3, "byte 0xC0 is not UTF-8"},
        Rejected{"UTF-16 surrogate", "\xED\xA0\x80\n" + floorRows, 1, 1, "byte 0xED is not UTF-8"},
        Rejected{"Latin-1 text", "= \xE9 200\n" + floorRows, 1, 3, "byte 0xE9 is not UTF-8"},
        Rejected{"byte order mark inside", floorRow + "\n\xEF\xBB\xBF" + Repeat(floorRow, 15), 2, 1,
                 "found a byte order mark (U+FEFF) in row 2"},
        Rejected{"declaration without anything", "=\n" + floorRows, 1, 2,
                 "expected a character and its code after '='"},
        Rejected{"declaration without a space", "=x 200\n" + floorRows, 1, 2,
                 "expected a space after '='"},
        Rejected{"declaration without a code", "= x\n" + floorRows, 1, 4,
                 "expected a code from 17 to 255 after 'x'"},
        Rejected{"declaration without a space before the code", "= x200\n" + floorRows, 1, 4,
                 "expected a space between the character and its code, found '2'"},
        Rejected{"code that is not a number", "= x abc\n" + floorRows, 1, 5,
                 "expected a code from 17 to 255, found 'a'"},
        Rejected{"negative code", "= x -20\n" + floorRows, 1, 5, "found '-'"},
        Rejected{"hexadecimal code", "= x 0x20\n" + floorRows, 1, 6,
                 "expected the end of the line after the code, found 'x'"},
        Rejected{"code above 255", "= x 256\n" + floorRows, 1, 5,
                 "a number above 255 cannot be declared"},
        Rejected{"huge code", "= x 99999999999999999999\n" + floorRows, 1, 5, "a number above 255"},
        Rejected{"named code", "= x 16\n" + floorRows, 1, 5,
                 "code 16 cannot be declared; expected a code from 17 to 255"},
        Rejected{"something after the code", "= x 200 201\n" + floorRows, 1, 9,
                 "expected the end of the line"},
        Rejected{"fixed character redefined", "= # 200\n" + floorRows, 1, 3,
                 "'#' is the fixed character of code 1 and cannot be declared"},
        Rejected{"declared twice", "= x 200\n\n= x 201\n" + floorRows, 3, 3,
                 "'x' is already declared on line 1"},
        Rejected{"same declaration twice", "= x 200\n= x 200\n" + floorRows, 2, 3,
                 "already declared on line 1"},
        Rejected{"reserved character declared", "= ; 200\n" + floorRows, 1, 3,
                 "';' cannot stand for a cell"},
        Rejected{"equals sign declared", "= = 200\n" + floorRows, 1, 3,
                 "'=' cannot stand for a cell"},
        Rejected{"control character declared", "= \x7F 200\n" + floorRows, 1, 3,
                 "U+007F cannot stand for a cell"},
        Rejected{"carriage return inside a comment", "; a\rb\n" + floorRows, 1, 4,
                 "found a carriage return in a comment"},
        Rejected{"NUL in a comment", std::string("; a\0b\n", 7) + floorRows, 1, 4,
                 "found control character U+0000 in a comment"},
        Rejected{"escape in a title", "; title: \x1B[31mred\n" + floorRows, 1, 10,
                 "control character U+001B in a comment"},
        Rejected{"byte order mark in a comment", "; \xEF\xBB\xBF\n" + floorRows, 1, 3,
                 "a byte order mark (U+FEFF) in a comment"},
        Rejected{"zero-width space declared", "= \u200B 200\n" + floorRows, 1, 3,
                 "invisible character U+200B shows no glyph of its own"},
        Rejected{"non-breaking space declared", "= \u00A0 200\n" + floorRows, 1, 3,
                 "U+00A0 shows no glyph"},
        Rejected{"narrow no-break space declared", "= \u202F 200\n" + floorRows, 1, 3,
                 "U+202F shows no glyph"},
        Rejected{"combining mark alone declared", "= \u0301 200\n" + floorRows, 1, 3,
                 "U+0301 shows no glyph"},
        // Such a character cannot be declared, so the message suggests no declaration.
        Rejected{"combining mark alone in a row",
                 "= x 200\n\u0301" + floorRow.substr(1) + "\n" + Repeat(floorRow, 15), 2, 1,
                 "found invisible character U+0301 in row 1, which shows no glyph of its own "
                 "and cannot stand for a cell; expected one of . # $ @ ~ E S G ^ > v < I H C O & "
                 "or a declared character"},
        Rejected{"word joiner declared", "= \u2060 200\n" + floorRows, 1, 3,
                 "U+2060 shows no glyph"},
        Rejected{"line separator declared", "= \u2028 200\n" + floorRows, 1, 3,
                 "U+2028 shows no glyph"},
        Rejected{"non-character declared", "= \xEF\xBF\xBE 200\n" + floorRows, 1, 3,
                 "U+FFFE shows no glyph"},
        Rejected{"Hangul filler declared", "= \u3164 200\n" + floorRows, 1, 3,
                 "U+3164 shows no glyph"},
        Rejected{"unassigned code point declared", "= \xF1\x90\x80\x80 200\n" + floorRows, 1, 3,
                 "shows no glyph"}),
    [](const testing::TestParamInfo<Rejected>& test) {
      std::string name;
      // Replaces the same characters as the names of the accepted spellings do.
      for (const char c : std::string(test.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace velmora
