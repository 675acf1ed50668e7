// Reading a level by name, as a level file or a level text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "velmora/LevelFile.h"
#include "velmora/LevelSource.h"

namespace velmora {

namespace {

// A level text is a few hundred bytes; anything much larger is the wrong file.
constexpr std::size_t maxTextBytes = std::size_t{1} << 20;

std::string Quoted(const std::string& fileName) { return "'" + fileName + "'"; }

[[noreturn]] void Fail(const std::string& what) { throw LevelFileError(what); }

// Reads from `fd` until the end or one byte past the limit; returns errno of a failed read.
int ReadUpTo(int fd, std::string& content) {
  char buffer[65536];
  while (content.size() <= maxTextBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return 0;
}

Board ReadLevelFromStandardInput() {
  std::string content;
  if (const int error = ReadUpTo(STDIN_FILENO, content)) {
    Fail("standard input cannot be read: " + std::string(std::strerror(error)));
  }
  Board board;
  if (content.size() < board.cells.size()) {
    Fail("standard input holds " + std::to_string(content.size()) +
         (content.size() == 1 ? " byte" : " bytes") + "; a level needs 256");
  }
  std::memcpy(board.cells.data(), content.data(), board.cells.size());
  return board;
}

// "-" and the names of descriptor 0: read from it as it is, which may well be a pipe.
bool IsStandardInput(const std::string& fileName) {
  return fileName == "-" || fileName == "/dev/stdin" || fileName == "/dev/fd/0" ||
         fileName == "/proc/self/fd/0";
}

}  // namespace

std::string SourceName(const std::string& fileName) {
  return fileName == "-" ? std::string("standard input") : fileName;
}

bool IsLevelTextName(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string extension = fileName.substr(fileName.size() - 4);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".txt";
}

std::string ReadLevelTextFile(const std::string& fileName) {
  std::string content;
  if (IsStandardInput(fileName)) {
    if (const int error = ReadUpTo(STDIN_FILENO, content)) {
      Fail("standard input cannot be read: " + std::string(std::strerror(error)));
    }
  } else {
    if (fileName.empty()) Fail("no text file was named");
    if (fileName.find('\0') != std::string::npos) Fail("text file name holds a NUL byte");
    const std::string named = "text file " + Quoted(fileName);
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
      if (errno == ENOENT) Fail(named + " does not exist");
      Fail(named + " cannot be opened: " + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) Fail(named + " is a directory");
    if (!S_ISREG(info.st_mode)) Fail(named + " is not a regular file");
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Fail(named + " cannot be opened: " + std::strerror(errno));
    const int error = ReadUpTo(fd, content);
    ::close(fd);
    if (error != 0) Fail(named + " cannot be read: " + std::strerror(error));
  }
  if (content.size() > maxTextBytes) {
    Fail(SourceName(fileName) + " is larger than 1 MiB; a level text is a few hundred bytes");
  }
  return content;
}

bool LooksLikeLevelText(const Board& levelFile) {
  bool lineFeed = false;
  for (const TileCode code : levelFile.cells) {
    if (code == '\n') lineFeed = true;
    // Printable ASCII, tabs, carriage returns and the bytes of UTF-8 sequences.
    const bool text =
        code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code != 0x7F);
    if (!text) return false;
  }
  return lineFeed;
}

LevelSource ReadLevelSource(const std::string& fileName, LevelSourceKind kind) {
  if (kind == LevelSourceKind::ByName) {
    kind = IsLevelTextName(fileName) ? LevelSourceKind::Text : LevelSourceKind::File;
  }
  LevelSource source;
  if (kind == LevelSourceKind::Text) {
    source.level = ParseLevelTextWithNotes(ReadLevelTextFile(fileName), SourceName(fileName));
    source.isText = true;
    return source;
  }
  source.level.board =
      IsStandardInput(fileName) ? ReadLevelFromStandardInput() : ReadLevelFile(fileName);
  if (LooksLikeLevelText(source.level.board)) {
    const std::string shown = fileName == "-" ? "standard input" : "level file " + Quoted(fileName);
    source.warnings.push_back(
        shown +
        " looks like a level text, but is read as a level file (256 tile codes); read "
        "it as a text with --text or a name ending in .txt, or pack it into a level file "
        "with: velmora-level pack TEXT LEVEL");
  }
  return source;
}

}  // namespace velmora
