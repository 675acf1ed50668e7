// Reading a level by name, as a level file or a level text, the same way in every program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmora/LevelText.h"
#include "velmora/RegularFile.h"

namespace velmora {

// How a name is read.
enum class LevelSourceKind {
  ByName,  // a name ending in ".txt" is a level text, any other a level file
  File,    // a level file, as the game reads it
  Text,    // a level text
};

struct LevelSource {
  LevelText level;  // the board, and the notes of a text (none for a level file)
  bool isText = false;
  // The bytes read: the whole text, or the first 256 bytes of a named level file (all of standard
  // input for "-"), so that a caller can later tell whether the file has changed.
  std::string bytes;
  // The file read, unless it was standard input that is not a regular file: an output that is
  // this file would destroy the input.
  std::optional<FileIdentity> file;
  // Things the reader noticed that do not stop it, e.g. a level file that looks like a text.
  std::vector<std::string> warnings;
};

// Whether `fileName` names a level text by its extension: ".txt", in any case.
bool IsLevelTextName(const std::string& fileName);

// Reads the level that `fileName` names. The name is used as the bytes given, exactly as the
// game uses it, and opened once (see RegularFile.h); "-" (and /dev/stdin) is standard input,
// which may be a pipe. Throws LevelFileError
// (a file that cannot be used, named with the problem) or LevelTextError (a text that is not a
// level, with line and column).
LevelSource ReadLevelSource(const std::string& fileName,
                            LevelSourceKind kind = LevelSourceKind::ByName);

// The whole content of a level text file, or of standard input for "-": at most 1 MiB, from a
// regular file only (a FIFO or a device could block or never end). Throws LevelFileError.
std::string ReadLevelTextFile(const std::string& fileName);

// How messages name an input: "standard input" for "-", the name itself otherwise.
std::string SourceName(const std::string& fileName);

// Whether the bytes of a level file look like a level text rather than tile codes: a line feed
// and nothing but printable text in the first 256 bytes.
bool LooksLikeLevelText(const Board& levelFile);

}  // namespace velmora
