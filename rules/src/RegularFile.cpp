// Reading a regular file by name through one open, so that the bytes come from the file checked.
// POSIX calls only (open, fstat, fcntl, read, close), which emscripten's file system has too.
#include "velmora/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "velmora/LevelFile.h"

namespace velmora {

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

// A descriptor that is closed on every way out.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

RegularFileBytes ReadRegularFile(const std::string& fileName, std::size_t maxBytes,
                                 std::string_view kind) {
  const std::string what(kind);
  if (fileName.empty()) throw LevelFileError("no " + what + " was named");
  // The system calls stop at a NUL byte, so such a name would open some other file.
  if (const auto nul = fileName.find('\0'); nul != std::string::npos) {
    throw LevelFileError(what + " name '" + fileName.substr(0, nul) +
                         "\\0...' holds a NUL byte at position " + std::to_string(nul + 1));
  }
  const std::string named = what + " '" + fileName + "'";
  const auto fail = [&named](const std::string& problem) {
    throw LevelFileError(named + " " + problem);
  };

  // Opened without waiting: a FIFO without a writer, or a device, would otherwise block here.
  // Whatever the name leads to at this moment is what gets checked and read.
  const OpenFile file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT) {
      // A relative name is taken from the current folder, which the user may not know.
      std::error_code noFolder;
      const auto folder = std::filesystem::absolute(fileName, noFolder).parent_path();
      fail(noFolder ? "does not exist"
                    : "does not exist (looked for it in the folder '" + folder.string() + "')");
    }
    // Sockets, and device nodes without a device, cannot be opened at all.
    if (error == ENXIO) fail("is not a regular file");
    fail("cannot be opened: " + Reason(error));
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail("cannot be read: " + Reason(errno));
  if (S_ISDIR(info.st_mode)) fail("is a directory, not a " + what);
  if (!S_ISREG(info.st_mode)) fail("is not a regular file");
  // Reads of a regular file do not wait anyway; without the flag, a file under a mandatory lock
  // is waited for rather than reported as unreadable.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    fail("cannot be read: " + Reason(errno));
  }

  RegularFileBytes content;
  content.identity = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
  char buffer[65536];
  while (content.bytes.size() < maxBytes) {
    const std::size_t wanted = std::min(sizeof buffer, maxBytes - content.bytes.size());
    const ssize_t got = ::read(file.get(), buffer, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail("cannot be read: " + Reason(errno));
    }
    if (got == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace velmora
