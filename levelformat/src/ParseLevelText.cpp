// Reading a level text: comment lines, legend declarations and 16 rows of 16 cells.
#include <cstdio>
#include <map>
#include <utility>

#include "Invisible.h"
#include "velmora/LevelLegend.h"
#include "velmora/LevelText.h"
#include "velmora/TileTable.h"
#include "velmora/Utf8.h"

namespace velmora {

// Turns the text of a level into a board and its notes, or throws a LevelTextError that says where
// the first problem is. The text is cut into lines, decoded to code points, and a line's first
// character sends it to the comment, declaration or board row handler. Declarations fill a map
// that board rows look up, so a character has to be declared above the row that uses it. Row
// count, notes and declarations build up in the parser object and are not reset, so one object
// serves one text.
LevelTextError::LevelTextError(std::string source, int line, int column, std::string problem)
    : std::runtime_error(source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         problem),
      source_(std::move(source)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}

namespace {

constexpr char32_t byteOrderMark = 0xFEFF;
const std::string expectedLine =
    "expected a board row, a comment (;), a legend declaration (=) or a blank line";

// Other Unicode spaces do not count: a line holding just a no-break space is handled as a board
// row, not as a blank line.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
// Tab and carriage return are controls here too, so Describe has to name them before it asks this.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A character as an error message shows it: quoted if it can be seen, by number if not.
std::string Describe(char32_t c) {
  if (c == U' ') return "a space";
  if (c == U'\t') return "a tab";
  if (c == U'\r') return "a carriage return";
  if (c == byteOrderMark) return "a byte order mark (U+FEFF)";
  // The longest number, U+10FFFF, takes eight characters and the terminator.
  char buffer[16];
  if (IsControl(c) || utf8::IsInvisible(c)) {
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return std::string(IsControl(c) ? "control character " : "invisible character ") + buffer;
  }
  std::string quoted = "'";
  utf8::Append(quoted, c);
  return quoted + "'";
}

std::string RowNumber(int row) { return "row " + std::to_string(row + 1); }

// One line, decoded; chars[i] sits at column i + 1.
struct Line {
  std::vector<char32_t> chars;
  int number;
};

class Parser {
 public:
  // Keeps a view of the name, not a copy, so the caller's string has to outlive the parser. The
  // functions at the end of the namespace use a parser within one expression, which keeps to this.
  explicit Parser(std::string_view source) : source_(source) {}

  LevelText Parse(std::string_view text) {
    std::size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // a byte order mark, as some editors write
    int number = 0;
    while (at < text.size()) {
      // Splitting at the byte before decoding cannot cut a character in two, because the bytes of
      // a multi-byte UTF-8 sequence are all 0x80 or above.
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = text.substr(at, end - at);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // CRLF line ends
      // After a last line without '\n' this is one past the size and ends the loop. A final '\n'
      // does not start another, empty line: for "a\n" the loop ends with at == 2.
      at = end + 1;
      ++number;
      Handle(Decode(raw, number));
    }
    // Too few rows can be seen only here, at the end; Row itself refuses one too many.
    if (rows_ < boardSize) {
      // Point just past the last line: that is where the missing rows would go.
      const bool endsWithNewline = !text.empty() && text.back() == '\n';
      const int line = endsWithNewline || number == 0 ? number + 1 : number;
      const int column = endsWithNewline || number == 0 ? 1 : lastLength_ + 1;
      Fail(line, column,
           "the text ends after " + std::to_string(rows_) +
               (rows_ == 1 ? " board row" : " board rows") + "; expected 16 rows of 16 cells");
    }
    return {board_, notes_};
  }

  // A note's text, line by line, checked as Comment checks the lines of a comment.
  void CheckNote(std::string_view text, std::string_view noun) {
    int number = 0;
    // Unlike in Parse, the test is <=, so an empty text counts as one empty line and a final '\n'
    // is followed by one. The step to end + 1 still gets past the size and ends the loop.
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = text.substr(at, end - at);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      at = end + 1;
      CheckCommentText(Decode(raw, ++number), noun);
    }
  }

 private:
  // Being [[noreturn]], it lets Cell end on a call to it without returning a code.
  [[noreturn]] void Fail(int line, int column, const std::string& problem) const {
    throw LevelTextError(std::string(source_), line, column, problem);
  }

  // Columns count code points, not bytes: after a two-byte character at the start of a line, the
  // next one is at column 2.
  Line Decode(std::string_view raw, int number) {
    Line line{{}, number};
    for (std::size_t at = 0; at < raw.size();) {
      const utf8::Decoded d = utf8::DecodeAt(raw, at);
      if (!d.valid) {
        char buffer[8];
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // would print as 0xFFFFFF80 instead of 0x80.
        std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(raw[at]));
        Fail(number, static_cast<int>(line.chars.size()) + 1,
             std::string("byte ") + buffer + " is not UTF-8; expected UTF-8 text");
      }
      line.chars.push_back(d.value);
      at += d.length;
    }
    // Parse needs the length after the loop, when the line itself is gone.
    lastLength_ = static_cast<int>(line.chars.size());
    return line;
  }

  // An empty line counts as blank and leaves early, so front() has a character to read. The marks
  // count in column 1 alone: " ; x" goes to Row.
  void Handle(const Line& line) {
    bool blank = true;
    for (const char32_t c : line.chars) blank = blank && IsBlank(c);
    if (blank) return;
    if (line.chars.front() == U';') return Comment(line);
    if (line.chars.front() == U'=') return Declare(line);
    Row(line);
  }

  // The one rule for the text of comments, titles and hints.
  void CheckCommentText(const Line& line, std::string_view noun) const {
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
      const char32_t c = line.chars[i];
      // The callers have taken one '\r' off the line end, so one found here is inside the text or
      // doubled.
      if (!utf8::IsCommentCharacter(c)) {
        Fail(line.number, static_cast<int>(i) + 1,
             "found " + Describe(c) + " in " + std::string(noun) +
                 "; expected text without control characters or byte order marks (a carriage "
                 "return may only end a line)");
      }
    }
  }

  // "; text": free text, or the title, hint or solution of the level ("; title: T",
  // "; hint: H", "; solution: MOVES").
  void Comment(const Line& line) {
    // Checked with the ';' still in place, so that the reported columns are those of the source
    // line.
    CheckCommentText(line, "a comment");
    std::string text;
    // At most one space goes with the ';': ";  a" keeps " a". The value 2 also records that the
    // space was there, which the keys below require.
    const std::size_t start = line.chars.size() > 1 && line.chars[1] == U' ' ? 2 : 1;
    for (std::size_t i = start; i < line.chars.size(); ++i) utf8::Append(text, line.chars[i]);
    // The keys count only right after "; ", so that a comment that merely begins with one
    // can be written as ";title: ..." and stays a comment.
    struct Key {
      std::string_view name;
      // References, so that the loop below writes straight into the parser's notes and flags.
      std::string& note;
      bool& seen;  // a line of it came before: the next one starts a new line
    };
    for (const Key& key :
         {Key{"title:", notes_.title, titleSeen_}, Key{"hint:", notes_.hint, hintSeen_},
          Key{"solution:", notes_.solution, solutionSeen_}}) {
      // The comparison is case-sensitive, so "; Title: x" stays a plain comment. A text shorter
      // than the key simply compares as different.
      if (start != 2 || text.compare(0, key.name.size(), key.name) != 0) continue;
      std::size_t value = key.name.size();
      while (value < text.size() && (text[value] == ' ' || text[value] == '\t')) ++value;
      // The flag decides, not whether the note is empty: "; hint:" followed by "; hint: a" gives
      // "\na", which keeps the empty first line.
      if (key.seen) key.note += '\n';
      key.note += text.substr(value);
      key.seen = true;
      return;
    }
    notes_.comments.push_back(std::move(text));
  }

  // "= c CODE": binds the character c to a code from 17 to 255.
  void Declare(const Line& line) {
    const auto& s = line.chars;
    const std::size_t n = s.size();
    const auto column = [](std::size_t i) { return static_cast<int>(i) + 1; };
    std::size_t i = 1;
    const std::size_t afterMark = i;
    while (i < n && IsBlank(s[i])) ++i;
    // The end is tested first, because the next check reads s[i]. For a lone "=" the column is 2,
    // just past the mark.
    if (i == n) Fail(line.number, column(i), "expected a character and its code after '='");
    if (i == afterMark) {
      Fail(line.number, column(i), "expected a space after '=', found " + Describe(s[i]));
    }
    const char32_t c = s[i];
    const int charColumn = column(i);
    if (IsControl(c) || c == byteOrderMark || IsReservedLegendCharacter(c)) {
      Fail(line.number, charColumn,
           Describe(c) +
               " cannot stand for a cell; expected a visible character other than ';' and '='");
    }
    if (utf8::IsInvisible(c)) {
      Fail(line.number, charColumn,
           Describe(c) +
               " shows no glyph of its own and cannot stand for a cell; expected a visible "
               "character (no spaces, format characters, lone combining marks or unassigned "
               "code points)");
    }
    // Cell looks up the fixed characters before the declared ones, so a declaration of one would
    // have no effect.
    if (const auto fixed = FixedLegendCode(c)) {
      Fail(line.number, charColumn,
           Describe(c) + " is the fixed character of code " + std::to_string(*fixed) +
               " and cannot be declared; expected another character");
    }
    // Refused even with the same code; otherwise the assignment below would replace the first
    // binding, and equal characters could mean different tiles in different rows.
    if (const auto old = declared_.find(c); old != declared_.end()) {
      Fail(line.number, charColumn,
           Describe(c) + " is already declared on line " + std::to_string(old->second.line) +
               "; expected a character that is not declared yet");
    }
    ++i;
    const std::size_t afterChar = i;
    while (i < n && IsBlank(s[i])) ++i;
    if (i == n) Fail(line.number, column(i), "expected a code from 17 to 255 after " + Describe(c));
    if (i == afterChar) {
      Fail(line.number, column(i),
           "expected a space between the character and its code, found " + Describe(s[i]));
    }
    const std::size_t codeStart = i;
    int value = 0;
    while (i < n && s[i] >= U'0' && s[i] <= U'9') {
      // Stops adding digits once the value is above 255, while the loop still steps over them, so
      // a long number cannot overflow: "99999" stays at 999. Leading zeros do no harm: "0017" is
      // 17.
      if (value <= 255) value = value * 10 + static_cast<int>(s[i] - U'0');
      ++i;
    }
    if (i == codeStart) {
      Fail(line.number, column(i), "expected a code from 17 to 255, found " + Describe(s[i]));
    }
    while (i < n && IsBlank(s[i])) ++i;
    if (i < n) {
      Fail(line.number, column(i),
           "expected the end of the line after the code, found " + Describe(s[i]));
    }
    // The range comes last, after the shape of the line: "= x 300 y" is reported for the 'y', not
    // for the 300.
    if (value < namedTileCodes || value > 255) {
      const std::string shown =
          value > 255 ? "a number above 255" : "code " + std::to_string(value);
      Fail(line.number, column(codeStart),
           shown +
               " cannot be declared; expected a code from 17 to 255 (codes 0 to 16 have their "
               "own characters)");
    }
    declared_[c] = Declaration{static_cast<TileCode>(value), line.number};
  }

  void Row(const Line& line) {
    // Has to come before the loop, since rows_ would already index a row past the board.
    if (rows_ == boardSize) {
      Fail(line.number, 1,
           "a 17th board row; expected only comments and blank lines after the 16 rows");
    }
    const auto& s = line.chars;
    for (std::size_t x = 0; x < s.size(); ++x) {
      const int column = static_cast<int>(x) + 1;
      // Tested before the cell is stored, so a 17th character is not written past the end of the
      // row.
      if (x == boardSize) {
        Fail(line.number, column,
             RowNumber(rows_) + " is longer than 16 cells: expected the end of the line, found " +
                 Describe(s[x]));
      }
      board_(static_cast<int>(x), rows_) = Cell(s[x], line.number, column);
    }
    if (s.size() < boardSize) {
      Fail(line.number, static_cast<int>(s.size()) + 1,
           RowNumber(rows_) + " has only " + std::to_string(s.size()) +
               (s.size() == 1 ? " cell" : " cells") + "; expected 16");
    }
    // Counted once the row is complete. Until then rows_ is the index of the row being filled,
    // which the messages use as well.
    ++rows_;
  }

  // The two lookups are the way to a result; what follows them just picks the message that fits
  // best and throws.
  TileCode Cell(char32_t c, int line, int column) const {
    if (const auto fixed = FixedLegendCode(c)) return *fixed;
    if (const auto found = declared_.find(c); found != declared_.end()) return found->second.code;
    if (IsBlank(c) || IsControl(c) || c == byteOrderMark) {
      Fail(line, column,
           "found " + Describe(c) + " in " + RowNumber(rows_) +
               "; expected a cell character (rows have no spaces)");
    }
    if (IsReservedLegendCharacter(c)) {
      Fail(line, column,
           "found " + Describe(c) + " in " + RowNumber(rows_) +
               "; expected a cell character (';' and '=' only start lines)");
    }
    std::string expected;
    // Each character gets a space in front, so the list can follow "expected one of" directly.
    for (const TileInfo& tile : tileTable) (expected += ' ') += tile.character;
    // A character without a glyph cannot be declared either, so no declaration is suggested.
    if (utf8::IsInvisible(c)) {
      Fail(line, column,
           "found " + Describe(c) + " in " + RowNumber(rows_) +
               ", which shows no glyph of its own and cannot stand for a cell; expected one of" +
               expected + (declared_.empty() ? "" : " or a declared character"));
    }
    std::string problem = "unknown cell character " + Describe(c) + "; expected one of" + expected;
    if (!declared_.empty()) problem += ", a declared character,";
    problem += " or a declaration '= ";
    utf8::Append(problem, c);
    problem += " CODE' on an earlier line";
    Fail(line, column, problem);
  }

  struct Declaration {
    TileCode code;
    int line;
  };

  std::string_view source_;
  Board board_;
  LevelTextNotes notes_;
  bool titleSeen_ = false;
  bool hintSeen_ = false;
  bool solutionSeen_ = false;
  // Complete rows so far, and so also the index of the next one.
  int rows_ = 0;
  // Code points in the line decoded last, without its line end.
  int lastLength_ = 0;
  // The line of a declaration is kept for the message about a second one.
  std::map<char32_t, Declaration> declared_;
};

}  // namespace

LevelText ParseLevelTextWithNotes(std::string_view text, std::string_view sourceName) {
  return Parser(sourceName).Parse(text);
}

// Lines and columns in the error count from the start of the note.
void CheckNoteText(std::string_view text, std::string_view sourceName, std::string_view noun) {
  Parser(sourceName).CheckNote(text, noun);
}

// The notes are dropped but still checked, so a bad comment fails here as well.
Board ParseLevelText(std::string_view text, std::string_view sourceName) {
  return ParseLevelTextWithNotes(text, sourceName).board;
}

}  // namespace velmora
