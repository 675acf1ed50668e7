// Tests of WriteOutputFile: what each kind of output name gets, and what is never left behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "velmora/OutputFile.h"

namespace velmora {
namespace {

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
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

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
