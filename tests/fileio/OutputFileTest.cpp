// Tests of WriteOutputFile: what each kind of output name gets, and what is never left behind.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "velmora/OutputFile.h"

namespace velmora {
namespace {

// The user and group of nobody, for checks that need someone other than root.
constexpr uid_t nobody = 65534;

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& name, const std::string& content, mode_t mode = 0644) {
  { std::ofstream(name, std::ios::binary) << content; }
  ASSERT_EQ(::chmod(name.c_str(), mode), 0);
}

struct stat Stat(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
  return info;
}

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }

  // The names in the folder, hidden ones included.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder;
};

TEST_F(OutputFile, NewFileGetsTheUsualModeAndNoOtherName) {
  const mode_t mask = ::umask(022);
  WriteOutputFile(Path("new.lvl"), "content");
  ::umask(mask);
  EXPECT_EQ(ReadAll(Path("new.lvl")), "content");
  EXPECT_EQ(Stat(Path("new.lvl")).st_mode & 07777, 0644u);
  EXPECT_EQ(Listing(), std::vector<std::string>{"new.lvl"});
}

// Watches the folder while a file is written: no name but the target may ever be written to,
// so that a kill at any moment leaves no half-written temporary file behind.
TEST_F(OutputFile, NoNameInTheFolderIsEverWrittenToButTheTarget) {
  WriteFile(Path("old.lvl"), "old");
  const int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE), 0);
  WriteOutputFile(Path("new.lvl"), std::string(100000, 'n'));
  WriteOutputFile(Path("old.lvl"), std::string(100000, 'o'));

  alignas(inotify_event) char buffer[8192];
  std::vector<std::string> created, written;
  ssize_t got = 0;
  while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      const std::string name = event->len > 0 ? event->name : "";
      if (event->mask & IN_CREATE) created.push_back(name);
      if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) written.push_back(name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  // inotify shows writes to an unnamed temporary file under a made-up name ("#inode"), which
  // never appears in the folder; a named temporary file would be created, then written.
  for (const std::string& name : written) {
    EXPECT_EQ(std::find(created.begin(), created.end(), name), created.end())
        << "written under the name " << name;
  }
  // The new file is linked under its own name; the replacement has a name only to rename from.
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created.front(), "new.lvl");
  EXPECT_LE(created.size(), 2u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"new.lvl", "old.lvl"}));
  EXPECT_EQ(ReadAll(Path("old.lvl")), std::string(100000, 'o'));
}

TEST_F(OutputFile, ReplacedFileKeepsItsPermissionBits) {
  for (const mode_t mode : {0444u, 0600u, 0751u, 02755u}) {
    // Only root may write a read-only file; for others it is refused (tested below).
    if ((mode & 0200) == 0 && ::geteuid() != 0) continue;
    WriteFile(Path("kept.lvl"), "old", mode);
    WriteOutputFile(Path("kept.lvl"), "new");
    EXPECT_EQ(ReadAll(Path("kept.lvl")), "new");
    EXPECT_EQ(Stat(Path("kept.lvl")).st_mode & 07777, mode) << std::oct << mode;
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"kept.lvl"});
}

TEST_F(OutputFile, ReplacedFileKeepsItsOwnerAndGroupWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  WriteFile(Path("owned.lvl"), "old");
  ASSERT_EQ(::chown(Path("owned.lvl").c_str(), 1234, 5678), 0);
  WriteOutputFile(Path("owned.lvl"), "new");
  EXPECT_EQ(Stat(Path("owned.lvl")).st_uid, 1234u);
  EXPECT_EQ(Stat(Path("owned.lvl")).st_gid, 5678u);
}

// Runs `write` in a child process as a user who is not root (nobody, when the test runs as
// root, so that the check holds for both) and returns the message it threw, or "" if none.
std::string ErrorAsAnotherUser(const std::function<void()>& write) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string message;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
         ::setresuid(nobody, nobody, nobody) != 0)) {
      message = "cannot become nobody";
    } else {
      try {
        write();
      } catch (const std::exception& error) {
        message = error.what();
      }
    }
    (void)!::write(channel[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

// Another user may write into the folder, but a file there that they may not write is not
// replaced (root's read-only file, or the user's own), and a file they may write is not handed
// to them either: its replacement could not keep its owner.
TEST_F(OutputFile, FileIsReplacedOnlyByAUserWhoMayWriteItAndNeverGivenAway) {
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const bool root = ::geteuid() == 0;
  WriteFile(Path("read-only.lvl"), "old", 0444);
  if (root) {
    WriteFile(Path("roots.lvl"), "old", 0644);
    WriteFile(Path("shared.lvl"), "old", 0666);
  }
  const std::vector<std::string> before = Listing();
  const struct {
    std::string name;
    std::string problem;
  } cases[] = {
      {"read-only.lvl", "it is not writable (Permission denied), so it is not replaced"},
      {"roots.lvl", "it is not writable (Permission denied), so it is not replaced"},
      {"shared.lvl", "it belongs to user 0 and group 0, which its replacement could not keep"},
  };
  for (const auto& c : cases) {
    if (!root && c.name != "read-only.lvl") continue;  // only root can make another's file
    SCOPED_TRACE(c.name);
    const struct stat old = Stat(Path(c.name));
    const std::string error = ErrorAsAnotherUser([&] { WriteOutputFile(Path(c.name), "new"); });
    EXPECT_NE(error.find("cannot write '" + Path(c.name) + "': " + c.problem), std::string::npos)
        << error;
    EXPECT_EQ(ReadAll(Path(c.name)), "old");
    EXPECT_EQ(Stat(Path(c.name)).st_ino, old.st_ino);
    EXPECT_EQ(Stat(Path(c.name)).st_uid, old.st_uid);
  }
  EXPECT_EQ(Listing(), before);
}

TEST_F(OutputFile, ReplacedFileKeepsItsExtendedAttributes) {
  // An access control list that lets user 1234 read and write, as setfacl writes it: the
  // version, then (tag, permissions, id) for the owner, user 1234, the group, the mask, others.
  const std::vector<std::uint32_t> aclWords = {2,           0x00060001u, 0xFFFFFFFFu, 0x00060002u,
                                               1234,        0x00040004u, 0xFFFFFFFFu, 0x00060010u,
                                               0xFFFFFFFFu, 0x00040020u, 0xFFFFFFFFu};
  const std::string acl(reinterpret_cast<const char*>(aclWords.data()), aclWords.size() * 4);
  const struct {
    std::string name;
    std::string value;
  } attributes[] = {{"user.velmora.note", "kept"}, {"system.posix_acl_access", acl}};
  WriteFile(Path("attributes.lvl"), "old", 0640);
  std::vector<std::string> kept;
  for (const auto& attribute : attributes) {
    if (::setxattr(Path("attributes.lvl").c_str(), attribute.name.c_str(), attribute.value.data(),
                   attribute.value.size(), 0) == 0) {
      kept.push_back(attribute.name);
    }
  }
  if (kept.empty()) GTEST_SKIP() << "the file system here keeps no extended attributes";
  const mode_t mode = Stat(Path("attributes.lvl")).st_mode & 07777;
  WriteOutputFile(Path("attributes.lvl"), "new");
  EXPECT_EQ(ReadAll(Path("attributes.lvl")), "new");
  EXPECT_EQ(Stat(Path("attributes.lvl")).st_mode & 07777, mode);
  for (const auto& attribute : attributes) {
    if (std::find(kept.begin(), kept.end(), attribute.name) == kept.end()) continue;
    SCOPED_TRACE(attribute.name);
    char value[256];
    const ssize_t size =
        ::getxattr(Path("attributes.lvl").c_str(), attribute.name.c_str(), value, sizeof value);
    ASSERT_GE(size, 0) << std::strerror(errno);
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(size)), attribute.value);
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"attributes.lvl"});
}

// A file capability may be set only by root: a user's replacement could not keep it, so the
// user's own file that root gave one is refused rather than replaced without it.
TEST_F(OutputFile, AttributeThatCannotBeKeptRefusesTheReplacement) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file a capability";
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  WriteFile(Path("capable"), "old", 0755);
  ASSERT_EQ(::chown(Path("capable").c_str(), nobody, nobody), 0);
  // Version 2 of the capability record: CAP_NET_BIND_SERVICE permitted, nothing inheritable.
  const std::uint32_t capability[] = {0x02000000u, 1u << 10, 0, 0, 0};
  if (::setxattr(Path("capable").c_str(), "security.capability", capability, sizeof capability,
                 0) != 0) {
    GTEST_SKIP() << "the file system here keeps no file capabilities: " << std::strerror(errno);
  }
  const std::string error = ErrorAsAnotherUser([&] { WriteOutputFile(Path("capable"), "new"); });
  EXPECT_NE(error.find("its extended attribute security.capability could not be kept"),
            std::string::npos)
      << error;
  EXPECT_EQ(ReadAll(Path("capable")), "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"capable"});
}

// The replacement takes the name's place; another name of the old file still shows the old one.
TEST_F(OutputFile, OtherHardLinksKeepTheOldContent) {
  WriteFile(Path("one.lvl"), "old");
  ASSERT_EQ(::link(Path("one.lvl").c_str(), Path("two.lvl").c_str()), 0);
  WriteOutputFile(Path("one.lvl"), "new");
  EXPECT_EQ(ReadAll(Path("one.lvl")), "new");
  EXPECT_EQ(ReadAll(Path("two.lvl")), "old");
  EXPECT_EQ(Stat(Path("two.lvl")).st_nlink, 1u);
}

// The temporary name does not grow with the target's: a name of the longest length the system
// allows is created and replaced alike.
TEST_F(OutputFile, LongestNameIsCreatedAndReplaced) {
  const std::string name = std::string(251, 'n') + ".lvl";
  ASSERT_EQ(name.size(), 255u);
  WriteOutputFile(Path(name), "first");
  WriteOutputFile(Path(name), "second");
  EXPECT_EQ(ReadAll(Path(name)), "second");
  EXPECT_EQ(Listing(), std::vector<std::string>{name});
}

TEST_F(OutputFile, LinkToAFileReplacesTheFileAndKeepsTheLink) {
  WriteFile(Path("real.lvl"), "old", 0640);
  ASSERT_EQ(::symlink("real.lvl", Path("link.lvl").c_str()), 0);
  WriteOutputFile(Path("link.lvl"), "new");
  EXPECT_TRUE(S_ISLNK(Stat(Path("link.lvl")).st_mode));
  EXPECT_EQ(ReadAll(Path("real.lvl")), "new");
  EXPECT_EQ(Stat(Path("real.lvl")).st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"link.lvl", "real.lvl"}));
}

TEST_F(OutputFile, FifoIsWrittenIntoAndStaysAFifo) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ClassifyOutput(Path("pipe")), OutputKind::Stream);
  std::string received;
  std::thread reader([&] { received = ReadAll(Path("pipe")); });
  WriteOutputFile(Path("pipe"), "streamed");
  reader.join();
  EXPECT_EQ(received, "streamed");
  EXPECT_TRUE(S_ISFIFO(Stat(Path("pipe")).st_mode));
}

TEST_F(OutputFile, CharacterDeviceIsWrittenIntoAndNeverReplaced) {
  // /dev/null itself is shared with everything else; a copy of its node shows the same.
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make device nodes";
  ASSERT_EQ(::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  WriteOutputFile(Path("null"), "gone");
  EXPECT_TRUE(S_ISCHR(Stat(Path("null")).st_mode));
  EXPECT_EQ(Listing(), std::vector<std::string>{"null"});
  EXPECT_EQ(ClassifyOutput("/dev/null"), OutputKind::Stream);
  EXPECT_EQ(ClassifyOutput("/dev/stdout"), OutputKind::StandardOutput);
  EXPECT_EQ(ClassifyOutput("-"), OutputKind::StandardOutput);
}

// /dev/fd/N names whatever the descriptor is open on, here a regular file opened for appending:
// the content goes into the descriptor, and the file is neither replaced nor cut.
TEST_F(OutputFile, DescriptorNamesAreWrittenIntoTheirDescriptor) {
  WriteFile(Path("log"), "before\n");
  const int fd = ::open(Path("log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const ino_t inode = Stat(Path("log")).st_ino;
  EXPECT_EQ(ClassifyOutput("/dev/fd/" + std::to_string(fd)), OutputKind::Stream);
  WriteOutputFile("/dev/fd/" + std::to_string(fd), "after\n");
  WriteOutputFile("/proc/self/fd/" + std::to_string(fd), "again\n");
  ::close(fd);
  EXPECT_EQ(ReadAll(Path("log")), "before\nafter\nagain\n");
  EXPECT_EQ(Stat(Path("log")).st_ino, inode);
  EXPECT_EQ(Listing(), std::vector<std::string>{"log"});
}

TEST_F(OutputFile, NamesAreUsedAsTheBytesGiven) {
  const std::string name = "out\xff\xfe.lvl";
  WriteOutputFile(Path(name), "bytes");
  EXPECT_EQ(Listing(), std::vector<std::string>{name});
  EXPECT_EQ(ReadAll(Path(name)), "bytes");
}

// Outputs that are refused, with the words that say why; nothing is written or left.
TEST_F(OutputFile, RefusesWhatIsNotAFileOrAStream) {
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::symlink("missing", Path("dangling").c_str()), 0);
  const std::vector<std::string> before = Listing();

  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {Path("folder"), "cannot write '" + Path("folder") + "': it is a directory"},
      {Path("socket"), "it is not a regular file, a FIFO or a character device"},
      {Path("dangling"), "it is a link to a file that does not exist"},
      {Path("no/such.lvl"), "its folder '" + Path("no") + "' does not exist"},
      {"", "no output file was named"},
      {std::string("a\0b", 3), "holds a NUL byte at position 2"},
  };
  for (const auto& c : cases) {
    try {
      WriteOutputFile(c.name, "x");
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const OutputFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  ::close(sock);
  EXPECT_EQ(Listing(), before);
}

// Only regular files, for programs that must never wait on a write: a FIFO without a reader,
// which WriteOutputFile would wait on, is refused at once like every other stream.
TEST_F(OutputFile, RegularFileWriterRefusesStreams) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  for (const std::string& name : {Path("pipe"), std::string("/dev/null"), std::string("-"),
                                  std::string("/dev/stdout"), std::string("/dev/fd/2")}) {
    SCOPED_TRACE(name);
    try {
      WriteRegularFile(name, "x");
      ADD_FAILURE() << "accepted";
    } catch (const OutputFileError& error) {
      EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_TRUE(S_ISFIFO(Stat(Path("pipe")).st_mode));
  WriteRegularFile(Path("file.lvl"), "first");
  WriteRegularFile(Path("file.lvl"), "second");
  EXPECT_EQ(ReadAll(Path("file.lvl")), "second");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"file.lvl", "pipe"}));
}

TEST_F(OutputFile, UnwritableFolderLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
  WriteFile(Path("old.lvl"), "old");
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  EXPECT_THROW(WriteOutputFile(Path("old.lvl"), "new"), OutputFileError);
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(ReadAll(Path("old.lvl")), "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"old.lvl"});
}

}  // namespace
}  // namespace velmora
