// Reads the memory figures and limits of Linux; elsewhere only the physical memory is known.
#include "MemoryLimit.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "velmora/Solver.h"

namespace velmora::detail {

namespace {

// Freed bytes after which the allocator hands its free pages back.
std::atomic<std::size_t> freedToHeap{0};

// cgroup v1 writes a limit of nearly 2^63 for none.
constexpr unsigned long long noLimitFrom = 1ULL << 62;

// A number from the start of a file, or nothing ("max", no such file).
std::optional<unsigned long long> ReadNumber(const std::string& path) {
  std::ifstream in(path);
  unsigned long long number = 0;
  if (!(in >> number)) return std::nullopt;
  return number;
}

// The kibibytes of a "Name:  1234 kB" line of a /proc status or meminfo file.
std::optional<unsigned long long> ReadKiB(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // The name is passed with its colon, so a field whose name merely begins the same way does not
    // match.
    if (line.compare(0, name.size(), name) != 0) continue;
    std::istringstream figures(line.substr(name.size()));
    unsigned long long kib = 0;
    if (figures >> kib) return kib;
    return std::nullopt;
  }
  return std::nullopt;
}

// On a tie the room kept first stays, so the order of the calls decides which bound is named.
void Keep(std::optional<MemoryRoom>& least, const MemoryRoom& room) {
  if (!least || room.bytes < least->bytes) least = room;
}

// The least room of the cgroup at `path` (as /proc/self/cgroup names it) and those above it, in
// the hierarchy mounted at `base`.
void WalkUp(const std::string& base, std::string path, const char* limitFile, const char* usedFile,
            std::optional<MemoryRoom>& least) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The end is tested after the files are read, so the top folder counts too: "/a/b" is followed
  // by "/a" and then "/".
  for (;;) {
    const std::string folder = base + (path == "/" ? std::string() : path);
    const std::optional<unsigned long long> limit = ReadNumber(folder + "/" + limitFile);
    if (limit && *limit < noLimitFrom) {
      // Usage that cannot be read counts as 0, which leaves the whole limit as room.
      const unsigned long long used = ReadNumber(folder + "/" + usedFile).value_or(0);
      // Usage can stand above the limit, for instance after the limit was lowered; the unsigned
      // difference would then wrap to a huge room, so it is held at 0.
      Keep(least, MemoryRoom{static_cast<std::size_t>(*limit > used ? *limit - used : 0),
                             static_cast<std::size_t>(*limit), MemoryRoom::Bound::Cgroup});
    }
    if (path.empty() || path == "/") return;
    const std::size_t slash = path.rfind('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}

}  // namespace

void FreedToHeap(std::size_t bytes) {
#if defined(__GLIBC__)
  // Threads share the counter. Several may pass the first test at once, but the exchange empties
  // the counter, so one of them takes the full amount and trims while the others find too little.
  // For example, 3 MiB and then 2 MiB make 5 MiB, past the slack of 4 MiB, and the second call
  // trims.
  if (freedToHeap.fetch_add(bytes, std::memory_order_relaxed) + bytes >= heapSlackBytes &&
      freedToHeap.exchange(0, std::memory_order_relaxed) >= heapSlackBytes) {
    malloc_trim(0);
  }
#else
  (void)bytes;
#endif
}

// `root` is put straight before the absolute paths, so an empty string reads the running system.
// If the cgroup file cannot be opened, the loop does not run and the result is empty.
std::optional<MemoryRoom> CgroupRoom(const std::string& root) {
  std::optional<MemoryRoom> least;
  std::ifstream self(root + "/proc/self/cgroup");
  std::string line;
  while (std::getline(self, line)) {
    // hierarchy:controllers:path; v2 is hierarchy 0 with no controllers.
    const std::size_t first = line.find(':');
    // A missing first colon is passed on as npos, so the one test below covers both colons.
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string hierarchy = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    // Only the first two colons separate fields; later ones belong to the path.
    const std::string path = line.substr(second + 1);
    if (path.empty() || path.front() != '/') continue;
    if (hierarchy == "0" && controllers.empty()) {
      WalkUp(root + "/sys/fs/cgroup", path, "memory.max", "memory.current", least);
      continue;
    }
    std::istringstream names(controllers);
    std::string name;
    // Names are compared whole, so "cpu,memory" matches by its second entry.
    while (std::getline(names, name, ',')) {
      if (name == "memory") {
        WalkUp(root + "/sys/fs/cgroup/memory", path, "memory.limit_in_bytes",
               "memory.usage_in_bytes", least);
      }
    }
  }
  return least;
}

std::optional<MemoryRoom> ProcessRoom(const std::string& root, unsigned long long addressSpace,
                                      unsigned long long data) {
  std::optional<MemoryRoom> least;
  const std::string status = root + "/proc/self/status";
  const auto room = [&](unsigned long long limit, const char* name, MemoryRoom::Bound bound) {
    if (limit == RLIM_INFINITY) return;
    // The status file counts in KiB and the limits in bytes, hence the factor. A missing figure
    // counts as nothing used.
    const unsigned long long used = ReadKiB(status, name).value_or(0) * 1024;
    Keep(least, MemoryRoom{static_cast<std::size_t>(limit > used ? limit - used : 0),
                           static_cast<std::size_t>(limit), bound});
  };
  room(addressSpace, "VmSize:", MemoryRoom::Bound::AddressSpace);
  room(data, "VmData:", MemoryRoom::Bound::DataSegment);
  return least;
}

MemoryRoom SystemRoom() {
  std::size_t available = MachineMemory();
  if (const auto kib = ReadKiB("/proc/meminfo", "MemAvailable:")) {
    available = std::min(available, static_cast<std::size_t>(*kib * 1024));
  }
  // Starting from the available memory means `least` always holds a value, which the return relies
  // on.
  std::optional<MemoryRoom> least = MemoryRoom{available, available, MemoryRoom::Bound::Available};
  // Both start as unlimited, so a getrlimit that fails leaves its limit out of the result.
  rlimit addressSpace{RLIM_INFINITY, RLIM_INFINITY};
  rlimit data{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_AS, &addressSpace);
  getrlimit(RLIMIT_DATA, &data);
  if (const auto process = ProcessRoom("", addressSpace.rlim_cur, data.rlim_cur)) {
    Keep(least, *process);
  }
  if (const auto cgroup = CgroupRoom("")) Keep(least, *cgroup);
  return *least;
}

std::string RoomText(const MemoryRoom& room) {
  // The shift rounds down to whole MiB: a limit of 1.5 MiB reads "1 MiB".
  const std::string mib = std::to_string(room.limit >> 20) + " MiB";
  switch (room.bound) {
    case MemoryRoom::Bound::Available: return mib + " available";
    case MemoryRoom::Bound::AddressSpace: return "address-space limit of " + mib;
    case MemoryRoom::Bound::DataSegment: return "data-size limit of " + mib;
    case MemoryRoom::Bound::Cgroup: return "cgroup memory limit of " + mib;
  }
  return mib;
}

}  // namespace velmora::detail

namespace velmora {

std::size_t MachineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a figure it cannot supply; 1 GiB is assumed then.
  if (pages <= 0 || pageSize <= 0) return std::size_t{1} << 30;
  // Both factors are widened before the product, so it is not computed in a signed long.
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

}  // namespace velmora
