// Standard input, output and error as a program finds them: kept apart from the files it opens.
#include "velmora/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

const char* programName = "";

void CheckStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && std::ferror(stdout) == 0) return;
  if (error != 0) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", programName,
                 std::strerror(error));
  } else {
    std::fprintf(stderr, "%s: cannot write to standard output\n", programName);
  }
  std::_Exit(2);
}

}  // namespace

bool ReserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() gives the lowest free number, which is this one: the lower ones are open.
    const int opened = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

void ReportStandardOutputErrorsAtExit(const char* program) {
  programName = program;
  std::atexit(CheckStandardOutput);
}

}  // namespace velmora
