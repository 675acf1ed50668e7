// Fuzzes the level text parser and writer, checking that the format round-trips losslessly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "velmora/LevelText.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "round-trip invariant broken: %s\n", what);
  std::abort();
}

// Whatever parses writes out and parses again to the same board, and writing is stable.
void ParsedTextRoundTrips(std::string_view text) {
  velmora::Board board;
  try {
    board = velmora::ParseLevelText(text, "input");
  } catch (const velmora::LevelTextError& error) {
    Check(error.line() >= 1 && error.column() >= 1, "error position starts at line 1, column 1");
    Check(!error.problem().empty(), "error says what is wrong");
    return;
  }
  const std::string written = velmora::FormatLevelText(board);
  const velmora::Board again = velmora::ParseLevelText(written, "written");
  Check(again == board, "parse, write, parse gives the same board");
  Check(velmora::FormatLevelText(again) == written, "writing the same board gives the same text");
}

// The input's first 256 bytes taken as a board, and the rest as notes (title, comment, hint),
// write out and parse back: whatever the notes hold, they never break the text.
void BoardRoundTrips(std::string_view bytes) {
  velmora::Board board;
  const std::size_t cells = bytes.size() < board.cells.size() ? bytes.size() : board.cells.size();
  std::memcpy(board.cells.data(), bytes.data(), cells);
  const std::string_view rest = bytes.substr(cells);
  const std::size_t third = rest.size() / 3;
  const velmora::LevelTextNotes notes{std::string(rest.substr(0, third)),
                                      {std::string(rest.substr(third, third))},
                                      std::string(rest.substr(2 * third))};
  const std::string written = velmora::FormatLevelText(board, notes);
  const velmora::LevelText back = velmora::ParseLevelTextWithNotes(written, "written");
  Check(back.board == board, "write, parse gives the same board");
  Check(velmora::FormatLevelText(back) == written, "notes read back write the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ParsedTextRoundTrips(input);
  BoardRoundTrips(input);
  return 0;
}
