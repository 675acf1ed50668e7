// Reads the memory figures of Linux; elsewhere only the physical memory is known.
#include "MemoryLimit.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

#include "velmora/Solver.h"

namespace velmora::detail {

namespace {

// A number from the first line of a file, or nothing ("max" or no such file).
bool ReadNumber(const char* path, std::size_t& value) {
  std::ifstream in(path);
  unsigned long long number = 0;
  if (!(in >> number)) return false;
  value = static_cast<std::size_t>(number);
  return true;
}

}  // namespace

std::size_t AvailableMemory() {
  std::size_t available = MachineMemory();
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  unsigned long long kib = 0;
  std::string unit;
  while (meminfo >> name >> kib >> unit) {
    if (name == "MemAvailable:") {
      available = std::min(available, static_cast<std::size_t>(kib) * 1024);
      break;
    }
  }
  std::size_t cgroupMax = 0;
  std::size_t cgroupUsed = 0;
  if (ReadNumber("/sys/fs/cgroup/memory.max", cgroupMax) &&
      ReadNumber("/sys/fs/cgroup/memory.current", cgroupUsed)) {
    available = std::min(available, cgroupMax > cgroupUsed ? cgroupMax - cgroupUsed : 0);
  }
  return available;
}

}  // namespace velmora::detail

namespace velmora {

std::size_t MachineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::size_t{1} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

}  // namespace velmora
