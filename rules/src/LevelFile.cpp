// Reading level files, loading a level into the rules and restarting it.
#include "velmora/LevelFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "velmora/Rules.h"

namespace velmora {

namespace {

std::string Named(const std::string& fileName) { return "level file '" + fileName + "'"; }

[[noreturn]] void Fail(const std::string& fileName, const std::string& problem) {
  throw LevelFileError(Named(fileName) + " " + problem);
}

std::string ByteCount(std::streamsize n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

}  // namespace

Board ReadLevelFile(const std::string& fileName) {
  if (fileName.empty()) throw LevelFileError("no level file was named");
  // The system calls stop at a NUL byte, so such a name would open some other file.
  if (const auto nul = fileName.find('\0'); nul != std::string::npos) {
    throw LevelFileError("level file name '" + fileName.substr(0, nul) +
                         "\\0...' holds a NUL byte at position " + std::to_string(nul + 1));
  }

  // Refuse what is not a regular file before opening it: opening a FIFO would block, and a
  // directory or device is never a level.
  std::error_code error;
  const auto status = std::filesystem::status(fileName, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    // A relative name is taken from the current folder, which the user may not know.
    std::error_code noFolder;
    const auto folder = std::filesystem::absolute(fileName, noFolder).parent_path();
    Fail(fileName, noFolder
                       ? "does not exist"
                       : "does not exist (looked for it in the folder '" + folder.string() + "')");
  }
  if (error) Fail(fileName, "cannot be opened: " + error.message());
  if (std::filesystem::is_directory(status)) Fail(fileName, "is a directory, not a level file");
  if (!std::filesystem::is_regular_file(status)) Fail(fileName, "is not a regular file");

  errno = 0;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    const int reason = errno;
    Fail(fileName,
         "cannot be opened" + (reason != 0 ? ": " + std::generic_category().message(reason) : ""));
  }

  // Read straight into a scratch board, so that a failure leaves the caller's boards as they were.
  Board level;
  in.read(reinterpret_cast<char*>(level.cells.data()), cellCount);
  const std::streamsize got = in.gcount();
  if (in.bad()) Fail(fileName, "cannot be read");
  if (got < cellCount) {
    Fail(fileName, "holds " + ByteCount(got) + "; a level needs " + std::to_string(cellCount));
  }
  return level;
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
