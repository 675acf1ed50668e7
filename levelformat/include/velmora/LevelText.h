// The level text format: a board written as 16 lines of 16 characters, one per cell.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/Board.h"

namespace velmora {

// Text that is not a level. what() reads "SOURCE:LINE:COLUMN: PROBLEM", where PROBLEM says what
// was found and what was expected there. Lines and columns count from 1; columns count
// characters, not bytes.
class LevelTextError : public std::runtime_error {
 public:
  LevelTextError(std::string source, int line, int column, std::string problem);

  const std::string& source() const { return source_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string source_;
  int line_;
  int column_;
  std::string problem_;
};

// What a level text may carry besides the board: its title ("; title: " lines), free comment
// lines, a hint for the player ("; hint: " lines) and its shortest solution as a move string
// ("; solution: " lines), which tools replay instead of solving again. A note of several lines
// is written as one such comment line per line and read back joined with line feeds.
struct LevelTextNotes {
  std::string title;
  std::vector<std::string> comments;  // each without its "; "
  std::string hint;
  std::string solution = {};  // an initializer, so that the notes above may be given alone

  friend bool operator==(const LevelTextNotes&, const LevelTextNotes&) = default;
};

// A whole level text: the board and its notes.
struct LevelText {
  Board board;
  LevelTextNotes notes;
};

// Reads a level text. `sourceName` names the text in error messages (usually its file name).
// Throws LevelTextError for anything that is not a level text.
Board ParseLevelText(std::string_view text, std::string_view sourceName = "level text");

// Reads a level text with its notes: the title, the hint and the other comment lines, in the
// order they appear, wherever they stand in the text.
LevelText ParseLevelTextWithNotes(std::string_view text,
                                  std::string_view sourceName = "level text");

// Checks text that is to become a title, hint or comment (`noun`, as messages name it: "the
// title") by the rules that the reader reads comments with: UTF-8, no control characters but
// tabs, no byte order mark; a line feed starts another line of the note, and a carriage return
// may come only before one. Throws LevelTextError naming `sourceName`, the line of the text and
// the column of the first problem.
void CheckNoteText(std::string_view text, std::string_view sourceName, std::string_view noun);

// Writes a board as a level text that ParseLevelTextWithNotes reads back to the same board and
// notes: the title, the comments, the hint and the solution as comment lines, then a declaration
// for each code from 17 to 255 that the board holds, then the 16 rows. Every line ends with a line
// feed. Invalid UTF-8 and control characters in the notes, which a level text cannot hold, are
// written as U+FFFD; a carriage return before a line feed is dropped.
std::string FormatLevelText(const Board& board, const LevelTextNotes& notes = {});
std::string FormatLevelText(const LevelText& level);

}  // namespace velmora
