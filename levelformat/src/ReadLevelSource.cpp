// Reading a level by name, as a level file or a level text.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "velmora/LevelFile.h"
#include "velmora/LevelSource.h"
#include "velmora/RegularFile.h"

namespace velmora {

namespace {

// A level text is a few hundred bytes; anything much larger is the wrong file.
constexpr std::size_t maxTextBytes = std::size_t{1} << 20;
constexpr std::size_t levelBytes = cellCount;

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

// What was read, and from which file if it was one.
struct Input {
  std::string bytes;
  std::optional<FileIdentity> file;
};

// All of standard input, as it is: it may well be a pipe.
Input ReadStandardInput() {
  Input input;
  if (const int error = ReadUpTo(STDIN_FILENO, input.bytes)) {
    Fail("standard input cannot be read: " + std::string(std::strerror(error)));
  }
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
    input.file = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
  }
  return input;
}

Input ReadNamedFile(const std::string& fileName, std::size_t maxBytes, std::string_view kind) {
  RegularFileBytes read = ReadRegularFile(fileName, maxBytes, kind);
  return {std::move(read.bytes), read.identity};
}

// "-" and the names of descriptor 0: read from it as it is, which may well be a pipe.
bool IsStandardInput(const std::string& fileName) {
  return fileName == "-" || fileName == "/dev/stdin" || fileName == "/dev/fd/0" ||
         fileName == "/proc/self/fd/0";
}

// A level text's bytes: all of standard input for its names, else at most one byte past the limit
// of the named regular file.
Input ReadTextInput(const std::string& fileName) {
  Input content = IsStandardInput(fileName)
                      ? ReadStandardInput()
                      : ReadNamedFile(fileName, maxTextBytes + 1, "text file");
  if (content.bytes.size() > maxTextBytes) {
    Fail(SourceName(fileName) + " is larger than 1 MiB; a level text is a few hundred bytes");
  }
  return content;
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

std::string ReadLevelTextFile(const std::string& fileName) { return ReadTextInput(fileName).bytes; }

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
    Input text = ReadTextInput(fileName);
    source.level = ParseLevelTextWithNotes(text.bytes, SourceName(fileName));
    source.isText = true;
    source.bytes = std::move(text.bytes);
    source.file = text.file;
    return source;
  }
  const bool standardInput = IsStandardInput(fileName);
  Input file =
      standardInput ? ReadStandardInput() : ReadNamedFile(fileName, levelBytes, "level file");
  source.level.board = LevelFileBoard(
      file.bytes, standardInput ? "standard input" : "level file " + Quoted(fileName));
  source.bytes = std::move(file.bytes);
  source.file = file.file;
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
