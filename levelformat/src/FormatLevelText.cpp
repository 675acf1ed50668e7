// Writing a board as a level text.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "velmora/LevelLegend.h"
#include "velmora/LevelText.h"
#include "velmora/Utf8.h"

namespace velmora {

namespace {

// Whether a comment line would read back as a title, hint or solution after "; ".
bool LooksLikeKey(std::string_view line) {
  return line.substr(0, 6) == "title:" || line.substr(0, 5) == "hint:" ||
         line.substr(0, 9) == "solution:";
}

// The lines of `text` as a comment can hold them: a carriage return before a line feed
// dropped, invalid UTF-8 and control characters replaced.
std::vector<std::string> CommentLines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(utf8::Sanitized(line));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// Appends a title, hint or solution as "; KEY: " lines, one for each of its lines. Reading skips
// the blanks after the key, so writing leaves them out, and a note that comes to nothing is left
// out as reading would leave it.
void AppendNote(std::string& out, std::string_view key, std::string_view text) {
  std::vector<std::string> lines = CommentLines(text);
  for (std::string& line : lines)
    line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
  if (lines.size() == 1 && lines.front().empty()) return;
  for (const std::string& line : lines) (((out += "; ") += key) += ": ") += line + '\n';
}

// Appends free comment lines that read back as the same text. Without the space after ';' an
// empty line, or one that begins like a title or hint, stays a comment.
void AppendComment(std::string& out, std::string_view text) {
  for (const std::string& line : CommentLines(text)) {
    out += line.empty() || LooksLikeKey(line) ? ";" : "; ";
    out += line + '\n';
  }
}

}  // namespace

std::string FormatLevelText(const Board& board, const LevelTextNotes& notes) {
  std::string out;
  AppendNote(out, "title", notes.title);
  for (const std::string& comment : notes.comments) AppendComment(out, comment);
  AppendNote(out, "hint", notes.hint);
  AppendNote(out, "solution", notes.solution);

  // Each extra code that the board holds takes the next free character, in ascending order of
  // code, so that the same board always gives the same text.
  std::array<char32_t, 256> character{};
  for (int code = 0; code < namedTileCodes; ++code) {
    character[static_cast<std::size_t>(code)] =
        static_cast<unsigned char>(FixedLegendCharacter(static_cast<TileCode>(code)));
  }
  std::array<bool, 256> used{};
  for (const TileCode code : board.cells) used[code] = true;
  std::size_t next = 0;
  for (std::size_t code = namedTileCodes; code < 256; ++code) {
    if (!used[code]) continue;
    character[code] = ExtraLegendCharacters()[next++];
    out += "= ";
    utf8::Append(out, character[code]);
    out += ' ';
    out += std::to_string(code);
    out += '\n';
  }

  for (int y = 0; y < boardSize; ++y) {
    for (int x = 0; x < boardSize; ++x) utf8::Append(out, character[board(x, y)]);
    out += '\n';
  }
  return out;
}

std::string FormatLevelText(const LevelText& level) {
  return FormatLevelText(level.board, level.notes);
}

}  // namespace velmora
