// Reading a regular file by name through one open, so that the bytes come from the file checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/LevelFile.h"

namespace velmora {

// Which file on this system a name led to.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The first bytes of a regular file, and the file they came from.
struct RegularFileBytes {
  std::string bytes;
  FileIdentity identity;
};

// Reads at most `maxBytes` bytes of the regular file `fileName`, exactly as named. The name is
// opened once and without waiting, so that a FIFO or a device put at the name cannot block the
// read; the opened descriptor is checked to be a regular file and the bytes are read from it.
// `kind` names the file in messages ("level file", "text file"). Throws LevelFileError for an
// empty name, a name with a NUL byte, a name that cannot be opened (with the system's reason),
// a directory, any other kind of file, or a failed read.
RegularFileBytes ReadRegularFile(const std::string& fileName, std::size_t maxBytes,
                                 std::string_view kind);

}  // namespace velmora
