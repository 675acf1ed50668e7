// Writing a program's output file: whole or not at all, in place for streams, never the wrong file.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// An output that could not be written; what() names the output and the reason.
class OutputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an output name stands for, as WriteOutputFile treats it.
enum class OutputKind {
  StandardOutput,  // "-", /dev/stdout and /dev/fd/1: written to file descriptor 1
  Stream,          // an existing FIFO or character device (or a link to one), and /dev/stderr,
                   // /dev/fd/N: written into
  NewFile,         // nothing of that name exists yet
  ReplacedFile,    // an existing regular file (or a link to one) that is replaced whole
};

// Classifies `fileName` (bytes as given, in the system's encoding) without writing anything.
// Throws OutputFileError for an empty name, a directory, any other kind of file (a socket, a
// block device), a dangling link, or a name that cannot be looked up.
OutputKind ClassifyOutput(const std::string& fileName);

// Writes `content` to the output named `fileName`:
// - "-" (and /dev/stdout, /dev/fd/1) is standard output;
// - an existing FIFO or character device is opened and written into as a stream, never replaced;
//   /dev/stderr and /dev/fd/N are written into that open descriptor, whatever it is open on;
// - a regular file is replaced only by a complete file: the content goes to an unnamed temporary
//   file in the same folder (O_TMPFILE) that is linked into place once complete, so that a
//   failure or a kill leaves the old file as it was and no temporary behind. A replaced file
//   keeps its owner, group, permission bits and extended attributes (access control lists among
//   them); a file that the process may not write, or whose owner, group or attributes its
//   replacement could not keep, is refused and left as it was. A link to a regular file
//   replaces the file that it points to and keeps the link. The new file takes the name's
//   place: other hard links to the old file keep the old content.
// The complete file has a temporary name of its own just for the rename that replaces an
// existing file, and for the whole write where the file system has no unnamed temporary files;
// the signals that end a process are blocked while it exists. That name (".velmora-" and 12 hex
// digits) is short, so that a file of the longest name the system allows can be replaced too.
// Throws OutputFileError; standard output is named "standard output" in its messages.
void WriteOutputFile(const std::string& fileName, std::string_view content);

// Writes `content` as WriteOutputFile does, but only as a regular file, new or replaced whole:
// standard output, FIFOs and devices are refused, so that the write never waits for a reader.
// The name is never opened for writing, so a FIFO put at it in the meantime cannot block it
// either. For programs with a window, which must not freeze on a write. Throws OutputFileError.
void WriteRegularFile(const std::string& fileName, std::string_view content);

// How messages name an output: "standard output" for "-", otherwise 'NAME'.
std::string OutputName(const std::string& fileName);

}  // namespace velmora
