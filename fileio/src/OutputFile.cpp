// Writing a program's output file: whole or not at all, in place for streams, never the wrong file.
#include "velmora/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace velmora {

namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Fail(const std::string& fileName, const std::string& problem) {
  throw OutputFileError("cannot write " + OutputName(fileName) + ": " + problem);
}

bool IsStandardOutputName(const std::string& fileName) {
  return fileName == "-" || fileName == "/dev/stdout" || fileName == "/dev/fd/1" ||
         fileName == "/proc/self/fd/1";
}

// The descriptor that /dev/stderr, /dev/fd/N or /proc/self/fd/N names, or -1. Such a name is a
// link to whatever the descriptor is open on; replacing that file would leave the descriptor on
// an unlinked one, so the content goes into the descriptor itself.
int NamedDescriptor(const std::string& fileName) {
  if (fileName == "/dev/stderr") return STDERR_FILENO;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (fileName.compare(0, prefix.size(), prefix) != 0 || fileName.size() == prefix.size()) {
      continue;
    }
    int fd = 0;
    for (std::size_t i = prefix.size(); i < fileName.size(); ++i) {
      const char c = fileName[i];
      if (c < '0' || c > '9' || fd > 100000) return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

// Writes all of `content`; returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A file descriptor that is closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports what close() says: on some file systems a failed write shows there.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

// Holds back the signals that end a process while a named temporary file exists, so that an
// interrupt or a kill by `kill` cannot leave it behind. SIGKILL cannot be held back.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ,
                             SIGXCPU, SIGPIPE, SIGVTALRM, SIGPROF}) {
      sigaddset(&blocked, signal);
    }
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;
  ~TerminationSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// The name a replacement has for the moment before it is renamed into place. It is short and
// of the same length for every target, so that a target whose name is as long as the system
// allows can be replaced too.
std::string TemporaryName() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char name[24];
  std::snprintf(name, sizeof name, ".velmora-%012llx",
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return name;
}

struct Target {
  std::string folder;  // "." for a bare name
  std::string base;    // the name within the folder
};

Target Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The path that replacing `fileName` writes: the file itself, or the file that a link names.
std::string ReplacedPath(const std::string& fileName) {
  struct stat link {};
  if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
  char* resolved = ::realpath(fileName.c_str(), nullptr);
  if (resolved == nullptr) Fail(fileName, "its link cannot be followed: " + Reason(errno));
  std::string path = resolved;
  std::free(resolved);
  return path;
}

// Reads one of a file's lists of bytes through `call`, which works as llistxattr and lgetxattr
// do: asked with no room it gives the size needed, and the list may grow in between. Returns
// false, with errno set, if it fails.
bool ReadAttributeBytes(const std::function<ssize_t(char*, std::size_t)>& call,
                        std::vector<char>& bytes) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ssize_t needed = call(nullptr, 0);
    if (needed < 0) return false;
    bytes.resize(static_cast<std::size_t>(needed));
    if (needed == 0) return true;
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// Gives the new file the extended attributes of `oldPath` (not following a link).
void CopyExtendedAttributes(int fd, const std::string& oldPath, const std::string& fileName) {
  std::vector<char> list;
  const bool listed = ReadAttributeBytes(
      [&](char* into, std::size_t size) { return ::llistxattr(oldPath.c_str(), into, size); },
      list);
  if (!listed) {
    if (errno == ENOTSUP) return;  // a file system without them
    Fail(fileName, "cannot read its extended attributes: " + Reason(errno));
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    std::vector<char> value;
    const bool read = ReadAttributeBytes(
        [&](char* into, std::size_t size) {
          return ::lgetxattr(oldPath.c_str(), name.c_str(), into, size);
        },
        value);
    if (!read) {
      if (errno == ENODATA) continue;  // removed in the meantime: nothing to keep
      Fail(fileName, "cannot read its extended attribute " + name + ": " + Reason(errno));
    }
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      const int error = errno;
      Fail(fileName, "its extended attribute " + name + " could not be kept (" + Reason(error) +
                         "), so it is not replaced");
    }
  }
}

// Gives the new file the owner, group, mode and extended attributes (access control lists among
// them) of the file it replaces. What cannot be kept is refused rather than changed: a
// replacement never hands a file to another owner or group, or loses an attribute.
void CopyOwnership(int fd, const struct stat& old, const std::string& oldPath,
                   const std::string& fileName) {
  struct stat created {};
  if (::fstat(fd, &created) != 0) Fail(fileName, Reason(errno));
  if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int error = errno;
    Fail(fileName, "it belongs to user " + std::to_string(old.st_uid) + " and group " +
                       std::to_string(old.st_gid) + ", which its replacement could not keep (" +
                       Reason(error) + "), so it is not replaced");
  }
  // fchown may clear set-user-ID and set-group-ID bits, so the mode is set afterwards.
  if (::fchmod(fd, old.st_mode & 07777) != 0)
    Fail(fileName, "cannot set its mode: " + Reason(errno));
  CopyExtendedAttributes(fd, oldPath, fileName);
}

void WriteStream(const std::string& fileName, int fd, std::string_view content) {
  if (const int error = WriteAll(fd, content)) Fail(fileName, Reason(error));
}

void WriteStandardOutput(std::string_view content) {
  const int error = std::fflush(stdout) != 0 ? errno : WriteAll(STDOUT_FILENO, content);
  if (error != 0) {
    std::clearerr(stdout);  // reported here, and so not once more at exit
    throw OutputFileError("cannot write to standard output: " + Reason(error));
  }
}

class Replacement {
 public:
  Replacement(const std::string& fileName, std::string_view content)
      : fileName_(fileName), content_(content) {}

  void Run() {
    const Target target = Split(ReplacedPath(fileName_));
    base_ = target.base;
    if (base_.empty()) Fail(fileName_, "the name ends with '/'");
    folder_.Reset(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_.get() < 0) {
      const int error = errno;
      if (error == ENOENT || error == ENOTDIR) {
        Fail(fileName_, "its folder '" + target.folder + "' does not exist");
      }
      Fail(fileName_, "its folder '" + target.folder + "' cannot be opened: " + Reason(error));
    }
    oldPath_ = target.folder + "/" + base_;
    struct stat old {};
    if (::fstatat(folder_.get(), base_.c_str(), &old, 0) == 0) {
      if (!S_ISREG(old.st_mode)) Fail(fileName_, "it is no longer a regular file");
      // A file that the user may not write is not replaced either, as editors refuse it.
      if (::faccessat(folder_.get(), base_.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        Fail(fileName_, "it is not writable (" + Reason(error) + "), so it is not replaced");
      }
      old_ = old;
    } else if (errno != ENOENT) {
      Fail(fileName_, Reason(errno));
    }

    file_.Reset(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file_.get() < 0) {
      const int error = errno;
      // Kernels and file systems without unnamed temporary files answer with one of these.
      if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT) {
        return RunWithNamedTemporary();
      }
      Fail(fileName_, Reason(error));
    }
    FillFile();
    LinkIntoPlace();
  }

 private:
  // Writes the content into file_ and gives it its final mode; throws, leaving the old file.
  void FillFile() {
    if (const int error = WriteAll(file_.get(), content_)) Fail(fileName_, Reason(error));
    if (old_) CopyOwnership(file_.get(), *old_, oldPath_, fileName_);
    if (::fsync(file_.get()) != 0) Fail(fileName_, Reason(errno));
  }

  bool Link(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != ENOENT) return false;
    // Without /proc, AT_EMPTY_PATH links the descriptor itself (privileged processes only).
    return ::linkat(file_.get(), "", folder_.get(), name.c_str(), AT_EMPTY_PATH) == 0;
  }

  void LinkIntoPlace() {
    // A new file is linked under its own name at once: it never has another name.
    if (!old_) {
      if (Link(base_)) return Finish();
      if (errno != EEXIST) Fail(fileName_, Reason(errno));
    }
    // An existing file is replaced by a rename, which needs a name to rename from. The complete
    // file gets that name only for the moment between the link and the rename.
    const TerminationSignalsBlocked blocked;
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
      temporary = TemporaryName();
      if (Link(temporary)) break;
      if (errno != EEXIST || attempt == 100) Fail(fileName_, Reason(errno));
    }
    if (::renameat(folder_.get(), temporary.c_str(), folder_.get(), base_.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder_.get(), temporary.c_str(), 0);
      Fail(fileName_, Reason(error));
    }
    Finish();
  }

  void RunWithNamedTemporary() {
    const TerminationSignalsBlocked blocked;
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
      temporary = TemporaryName();
      file_.Reset(::openat(folder_.get(), temporary.c_str(),
                           O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
      if (file_.get() >= 0) break;
      if (errno != EEXIST || attempt == 100) Fail(fileName_, Reason(errno));
    }
    try {
      FillFile();
      if (const int error = file_.Close()) Fail(fileName_, Reason(error));
      if (::renameat(folder_.get(), temporary.c_str(), folder_.get(), base_.c_str()) != 0) {
        Fail(fileName_, Reason(errno));
      }
    } catch (...) {
      ::unlinkat(folder_.get(), temporary.c_str(), 0);
      throw;
    }
    (void)::fsync(folder_.get());
  }

  void Finish() {
    if (const int error = file_.Close()) Fail(fileName_, Reason(error));
    // The new name is safe on disk only once the folder is; a failure here loses nothing now.
    (void)::fsync(folder_.get());
  }

  const std::string& fileName_;
  std::string_view content_;
  std::string base_;
  std::string oldPath_;  // the replaced file, to read its extended attributes
  Descriptor folder_;
  Descriptor file_;
  std::optional<struct stat> old_;
};

}  // namespace

std::string OutputName(const std::string& fileName) {
  return fileName == "-" ? std::string("standard output") : "'" + fileName + "'";
}

OutputKind ClassifyOutput(const std::string& fileName) {
  if (fileName.empty()) throw OutputFileError("no output file was named");
  if (const auto nul = fileName.find('\0'); nul != std::string::npos) {
    throw OutputFileError("output file name '" + fileName.substr(0, nul) +
                          "\\0...' holds a NUL byte at position " + std::to_string(nul + 1));
  }
  if (IsStandardOutputName(fileName)) return OutputKind::StandardOutput;
  if (NamedDescriptor(fileName) >= 0) return OutputKind::Stream;
  struct stat link {};
  if (::lstat(fileName.c_str(), &link) != 0) {
    if (errno == ENOENT) return OutputKind::NewFile;
    Fail(fileName, Reason(errno));
  }
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) {
    if (errno == ENOENT) Fail(fileName, "it is a link to a file that does not exist");
    Fail(fileName, Reason(errno));
  }
  if (S_ISDIR(info.st_mode)) Fail(fileName, "it is a directory");
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return OutputKind::Stream;
  if (S_ISREG(info.st_mode)) return OutputKind::ReplacedFile;
  Fail(fileName, "it is not a regular file, a FIFO or a character device");
}

void WriteRegularFile(const std::string& fileName, std::string_view content) {
  switch (ClassifyOutput(fileName)) {
    case OutputKind::StandardOutput:
    case OutputKind::Stream:
      Fail(fileName,
           "it is a FIFO, a device or standard output, not a regular file, and writing into it "
           "could wait for ever");
    case OutputKind::NewFile:
    case OutputKind::ReplacedFile: return Replacement(fileName, content).Run();
  }
}

void WriteOutputFile(const std::string& fileName, std::string_view content) {
  switch (ClassifyOutput(fileName)) {
    case OutputKind::StandardOutput: return WriteStandardOutput(content);
    case OutputKind::Stream: {
      if (const int fd = NamedDescriptor(fileName); fd >= 0) {
        if (fd == STDERR_FILENO) std::fflush(stderr);
        return WriteStream(fileName, fd, content);
      }
      Descriptor stream(::open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
      if (stream.get() < 0) Fail(fileName, Reason(errno));
      struct stat info {};
      // Something else may have taken the name since it was looked at: never write into a
      // regular file in place.
      if (::fstat(stream.get(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        Fail(fileName, "it changed while it was opened");
      }
      WriteStream(fileName, stream.get(), content);
      if (const int error = stream.Close()) Fail(fileName, Reason(error));
      return;
    }
    case OutputKind::NewFile:
    case OutputKind::ReplacedFile: return Replacement(fileName, content).Run();
  }
}

}  // namespace velmora
