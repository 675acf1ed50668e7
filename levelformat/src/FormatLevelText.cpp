// Writing a board as a level text.
#include <array>
#include <string_view>

#include "Utf8.h"
#include "velmora/LevelLegend.h"
#include "velmora/LevelText.h"

namespace velmora {

namespace {

// Appends `text` as comment lines, one for each of its lines.
void AppendComment(std::string& out, std::string_view prefix, std::string_view text) {
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += prefix;
    out += utf8::Sanitized(line);
    out += '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string FormatLevelText(const Board& board, const LevelTextNotes& notes) {
  std::string out;
  if (!notes.title.empty()) AppendComment(out, "; title: ", notes.title);
  for (const std::string& comment : notes.comments) {
    // Without the space after ';' a comment that begins like a title or hint stays a comment.
    const bool looksLikeKey = comment.rfind("title:", 0) == 0 || comment.rfind("hint:", 0) == 0;
    AppendComment(out, comment.empty() || looksLikeKey ? ";" : "; ", comment);
  }
  if (!notes.hint.empty()) AppendComment(out, "; hint: ", notes.hint);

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
