// Reading level files, loading a level into the rules and restarting it.
#include "velmora/LevelFile.h"

#include <algorithm>

#include "velmora/RegularFile.h"
#include "velmora/Rules.h"

namespace velmora {

namespace {

constexpr std::size_t levelBytes = cellCount;

}  // namespace

Board LevelFileBoard(std::string_view bytes, const std::string& source) {
  if (bytes.size() < levelBytes) {
    throw LevelFileError(source + " holds " + std::to_string(bytes.size()) +
                         (bytes.size() == 1 ? " byte" : " bytes") + "; a level needs " +
                         std::to_string(cellCount));
  }
  Board level;
  std::copy_n(bytes.begin(), levelBytes, reinterpret_cast<char*>(level.cells.data()));
  return level;
}

Board ReadLevelFile(const std::string& fileName) {
  // Read into a scratch board, so that a failure leaves the caller's boards as they were.
  return LevelFileBoard(ReadRegularFile(fileName, levelBytes, "level file").bytes,
                        "level file '" + fileName + "'");
}

void Rules::LoadLevel(const std::string& fileName) {
  const Board level = ReadLevelFile(fileName);
  board = level;
  startBoard = board;
  DrawBoard();
}

void Rules::RestartLevel() {
  board = startBoard;
  LocatePlayer();
  DrawBoard();
}

}  // namespace velmora
