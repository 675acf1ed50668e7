// Reading a level file: 256 bytes, one tile code per cell, in row order.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "velmora/Board.h"

namespace velmora {

// A level file that cannot be used; what() names the file and says what is wrong with it.
class LevelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the first 256 bytes of the named file, exactly as named (no folder or extension is
// added). Bytes after the 256th are ignored and never read. The name is opened once, and what
// was opened is checked and read (see RegularFile.h). Throws LevelFileError for an empty name, a
// name that is not a readable regular file, or a file of fewer than 256 bytes.
Board ReadLevelFile(const std::string& fileName);

// The board of a level file's first 256 bytes. Throws LevelFileError for fewer bytes, naming
// them as `source` ("level file 'x'", "standard input").
Board LevelFileBoard(std::string_view bytes, const std::string& source);

}  // namespace velmora
