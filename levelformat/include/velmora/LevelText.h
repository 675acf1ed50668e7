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

// What a level text may carry besides the board: a title and free comment lines.
struct LevelTextNotes {
  std::string title;
  std::vector<std::string> comments;
};

// Reads a level text. `sourceName` names the text in error messages (usually its file name).
// Throws LevelTextError for anything that is not a level text.
Board ParseLevelText(std::string_view text, std::string_view sourceName = "level text");

// Writes a board as a level text that ParseLevelText reads back to the same board: the title
// and comments as comment lines, then a declaration for each code from 17 to 255 that the board
// holds, then the 16 rows. Every line ends with a line feed.
std::string FormatLevelText(const Board& board, const LevelTextNotes& notes = {});

}  // namespace velmora
