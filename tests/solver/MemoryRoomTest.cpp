// The readers of what memory the process may still take, on folders laid out as /proc and
// /sys/fs/cgroup are: cgroup v1 and v2 limits at any depth, the process's own limits less what
// it maps, and the texts that name the bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MemoryLimit.h"

namespace velmora {
namespace {

using detail::MemoryRoom;

// A std::size_t, so that products such as 1024 * MiB are computed in that type and not in int.
constexpr std::size_t MiB = std::size_t{1} << 20;

// Gives each test a fresh folder that stands in for the file system root. The readers under test
// take that root as an argument, so the machine's real limits do not affect the results.
class MemoryRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place with a unique ending, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/velmora-room-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed deletion here instead of throwing, so a
    // leftover folder does not fail the test.
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  // Writes files under the root: path (relative) -> content.
  void Lay(const std::map<std::string, std::string>& files) {
    for (const auto& [path, content] : files) {
      const std::filesystem::path file = root + "/" + path;
      // The stream below does not create folders, so the parents of a nested path have to exist
      // first.
      std::filesystem::create_directories(file.parent_path());
      // The temporary stream is closed at the end of the statement, so the content is in the file
      // before a reader opens it.
      std::ofstream(file) << content;
    }
  }
  std::string root;
};

// One layout of cgroup files and the room that must come out of it.
struct CgroupCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::optional<std::size_t> room;  // nothing: no cgroup has a limit
  // Belongs to the cgroup with the least room, which need not have the smallest limit. Left at 0
  // where no room is expected, as it is not compared then.
  std::size_t limit = 0;            // the bound's own figure
};

// Room is limit less usage, and the least room on the path up from the own cgroup counts. With 300
// - 100 = 200 MiB in the middle and 1024 - 200 = 824 MiB above, 200 is the answer. With 400 - 100
// = 300 below and 1000 - 950 = 50 above, it is 50, reported with the limit of 1000. Usage of 12
// MiB under a limit of 10 must give 0, not an unsigned wrap-around.
TEST_F(MemoryRoomTest, CgroupTheLeastRoomOfTheOwnCgroupAndThoseAboveIt) {
  const std::string self = "proc/self/cgroup";
  const std::string v2 = "sys/fs/cgroup/";
  // In v1 the memory controller has a folder of its own and other file names, and its line in the
  // cgroup file names "memory" where the v2 line starts with "0::".
  const std::string v1 = "sys/fs/cgroup/memory/";
  const std::vector<CgroupCase> cases = {
      {"v2 at the root of a namespace",
       {{self, "0::/\n"}, {v2 + "memory.max", "536870912\n"}, {v2 + "memory.current", "0\n"}},
       512 * MiB,
       512 * MiB},
      {"v2 three levels down, the limit on the middle one",
       {{self, "0::/user.slice/session/app\n"},
        {v2 + "user.slice/session/app/memory.max", "max\n"},
        {v2 + "user.slice/session/app/memory.current", "100\n"},
        {v2 + "user.slice/session/memory.max", std::to_string(300 * MiB) + "\n"},
        {v2 + "user.slice/session/memory.current", std::to_string(100 * MiB) + "\n"},
        {v2 + "user.slice/memory.max", std::to_string(1024 * MiB) + "\n"},
        {v2 + "user.slice/memory.current", std::to_string(200 * MiB) + "\n"}},
       200 * MiB,
       300 * MiB},
      {"v2 where a larger limit above has less room left",
       {{self, "0::/a/b\n"},
        {v2 + "a/b/memory.max", std::to_string(400 * MiB) + "\n"},
        {v2 + "a/b/memory.current", std::to_string(100 * MiB) + "\n"},
        {v2 + "a/memory.max", std::to_string(1000 * MiB) + "\n"},
        {v2 + "a/memory.current", std::to_string(950 * MiB) + "\n"}},
       50 * MiB,
       1000 * MiB},
      {"v2 with usage beyond the limit",
       {{self, "0::/a\n"},
        {v2 + "a/memory.max", std::to_string(10 * MiB) + "\n"},
        {v2 + "a/memory.current", std::to_string(12 * MiB) + "\n"}},
       0,
       10 * MiB},
      {"v2 without any limit",
       {{self, "0::/a\n"}, {v2 + "a/memory.max", "max\n"}, {v2 + "memory.max", "max\n"}},
       std::nullopt},
      {"v1 memory controller among others, unlimited above",
       {{self, "12:cpu,cpuacct:/x\n4:memory:/docker/abc\n1:name=systemd:/x\n"},
        {v1 + "docker/abc/memory.limit_in_bytes", std::to_string(256 * MiB) + "\n"},
        {v1 + "docker/abc/memory.usage_in_bytes", std::to_string(56 * MiB) + "\n"},
        {v1 + "docker/memory.limit_in_bytes", "9223372036854771712\n"},
        {v1 + "memory.limit_in_bytes", "9223372036854771712\n"}},
       200 * MiB,
       256 * MiB},
      {"v1 unlimited everywhere",
       {{self, "4:memory:/\n"}, {v1 + "memory.limit_in_bytes", "9223372036854771712\n"}},
       std::nullopt},
      {"no cgroup file at all", {}, std::nullopt},
      {"a line that is not a cgroup", {{self, "garbage\n0::relative\n"}}, std::nullopt},
  };
  for (const CgroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Files of an earlier case would otherwise still count: the case without any cgroup file
    // writes nothing and would read its predecessor's.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Lay(c.files);
    const std::optional<MemoryRoom> room = detail::CgroupRoom(root);
    // Tells "no limit" (nothing) from "no room" (a value of 0 bytes).
    ASSERT_EQ(room.has_value(), c.room.has_value());
    if (!room) continue;
    EXPECT_EQ(room->bytes, *c.room);
    EXPECT_EQ(room->limit, c.limit);
    EXPECT_EQ(room->bound, MemoryRoom::Bound::Cgroup);
  }
}

// The address-space limit is set against VmSize, 204800 kB = 200 MiB, and the data-size limit
// against VmData, 51200 kB = 50 MiB. VmPeak and VmRSS hold other figures, so reading the wrong
// line would show.
TEST_F(MemoryRoomTest, ProcessLimitsLessWhatTheProcessMaps) {
  Lay({{"proc/self/status",
        "Name:\tvelmora-level\nVmPeak:\t  300000 kB\nVmSize:\t  204800 kB\n"
        "VmData:\t   51200 kB\nVmRSS:\t   20000 kB\n"}});
  const unsigned long long none = RLIM_INFINITY;
  // With both limits infinite there is no bound to report, whatever the process maps.
  EXPECT_FALSE(detail::ProcessRoom(root, none, none));

  const std::optional<MemoryRoom> space = detail::ProcessRoom(root, 1024 * MiB, none);
  ASSERT_TRUE(space);
  // 1024 - 200 MiB mapped.
  EXPECT_EQ(space->bytes, 824 * MiB);
  EXPECT_EQ(space->limit, 1024 * MiB);
  EXPECT_EQ(space->bound, MemoryRoom::Bound::AddressSpace);

  // The data-size limit has less room left here than the address-space limit.
  const std::optional<MemoryRoom> data = detail::ProcessRoom(root, 1024 * MiB, 300 * MiB);
  ASSERT_TRUE(data);
  // 300 - 50 = 250 MiB, less than the 824 MiB that the address-space limit leaves, so the
  // data-size limit is the one named.
  EXPECT_EQ(data->bytes, 250 * MiB);
  EXPECT_EQ(data->bound, MemoryRoom::Bound::DataSegment);

  // A limit below what is mapped already leaves no room.
  const std::optional<MemoryRoom> full = detail::ProcessRoom(root, 100 * MiB, none);
  ASSERT_TRUE(full);
  // 100 - 200 would wrap in an unsigned type; the result has to be 0, and still a value, since a
  // limit does exist.
  EXPECT_EQ(full->bytes, 0U);
}

// The room is 1 byte in each case, so the figure in the text can only come from the limit.
TEST(MemoryRoom, TextsNameTheBound) {
  EXPECT_EQ(detail::RoomText({1, 1024 * MiB, MemoryRoom::Bound::AddressSpace}),
            "address-space limit of 1024 MiB");
  EXPECT_EQ(detail::RoomText({1, 256 * MiB, MemoryRoom::Bound::DataSegment}),
            "data-size limit of 256 MiB");
  EXPECT_EQ(detail::RoomText({1, 512 * MiB, MemoryRoom::Bound::Cgroup}),
            "cgroup memory limit of 512 MiB");
  EXPECT_EQ(detail::RoomText({1, 2048 * MiB, MemoryRoom::Bound::Available}), "2048 MiB available");
}

}  // namespace
}  // namespace velmora
