// The solver on the hard levels of bench/solver/levels at default options, within a memory
// limit (--memory, 4G unless given) and a time limit per level (--seconds, 60 unless given; a
// search still running then is stopped and shown as "no verdict"): per level and in total the
// outcome, length, states stored, seconds, peak memory and bytes per stored state, the
// speed-up of all threads over one on the level that stores the most states, and how soon a
// search there ends when asked to stop. Each solve runs in a child process of its own, so that
// its peak memory is its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "velmora/HeadlessRules.h"
#include "velmora/LevelSource.h"
#include "velmora/Solver.h"

namespace {

using namespace velmora;

struct Figures {
  int outcome = -1;
  int length = 0;
  unsigned long long stored = 0;
  unsigned long long explored = 0;
  double seconds = 0;
  long long floorKiB = 0;  // resident memory before the search
  long long peakKiB = 0;   // the most resident memory during it
  int threads = 0;
  bool replays = false;  // the solution, played on the rules, shows the win on its last key only
};

bool WinsOnLastKey(const Board& level, const std::vector<KeyCode>& moves) {
  HeadlessRules game;
  StartLevel(game, level);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    game.HandleKeyDown(static_cast<std::int16_t>(moves[i]), 0);
    if ((game.wins > 0) != (i + 1 == moves.size())) return false;
  }
  return !moves.empty();
}

// VmRSS or VmHWM of this process, in KiB.
long long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field) + 1);
  }
  return 0;
}

// How long a search on `level` takes to end once asked to stop, a second after it started.
double CancelDelayInChild(const Board& level) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(2);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::stop_source stop;
    SolveOptions options;
    options.stop = stop.get_token();
    std::chrono::steady_clock::time_point asked;
    std::thread search([&] { Solve(level, options); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    asked = std::chrono::steady_clock::now();
    stop.request_stop();
    search.join();
    const double delay =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    if (write(channel[1], &delay, sizeof delay) != sizeof delay) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  double delay = -1;
  if (read(channel[0], &delay, sizeof delay) != sizeof delay) delay = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return delay;
}

// What the solves are given: a memory limit and a time after which a search is stopped (0:
// none).
struct Limits {
  std::size_t memory = std::size_t{4} << 30;
  double seconds = 60;
};

Figures SolveInChild(const Board& level, int threads, const Limits& limits) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(2);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    Figures figures;
    SolveOptions options;
    options.threads = threads;
    options.memoryLimit = limits.memory;
    std::stop_source stop;
    options.stop = stop.get_token();
    figures.floorKiB = StatusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    // The clock runs on a thread of its own, which the search's end wakes.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread clock([&] {
      if (limits.seconds <= 0) return;
      std::unique_lock<std::mutex> hold(lock);
      if (!ended.wait_for(hold, std::chrono::duration<double>(limits.seconds),
                          [&] { return done; })) {
        stop.request_stop();
      }
    });
    const SolveResult result = Solve(level, options);
    {
      const std::lock_guard<std::mutex> hold(lock);
      done = true;
    }
    ended.notify_one();
    clock.join();
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peakKiB = StatusKiB("VmHWM:");
    figures.outcome = static_cast<int>(result.outcome);
    figures.length = static_cast<int>(result.moves.size());
    figures.stored = result.stored;
    figures.explored = result.explored;
    figures.threads = result.threads;
    figures.replays = WinsOnLastKey(level, result.moves);
    if (write(channel[1], &figures, sizeof figures) != sizeof figures) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  Figures figures;
  if (read(channel[0], &figures, sizeof figures) != sizeof figures) figures.outcome = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return figures;
}

const char* OutcomeName(int outcome) {
  switch (outcome) {
    case 0: return "solved";
    case 1: return "no solution";
    case 2: return "limit reached";
    case 3: return "no verdict";
    default: return "failed";
  }
}

double BytesPerState(const Figures& f) {
  return f.stored == 0
             ? 0.0
             : static_cast<double>(f.peakKiB - f.floorKiB) * 1024.0 / static_cast<double>(f.stored);
}

}  // namespace

// A size such as 512M or 4G, in bytes; 0 if it is not one.
std::size_t SizeOf(const std::string& text) {
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str() || number == 0) return 0;
  const std::string unit(end);
  const int shift = unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : unit.empty() ? 0 : -1;
  if (shift < 0 || number > (~0ULL >> shift)) return 0;
  return static_cast<std::size_t>(number << shift);
}

int main(int argc, char** argv) {
  const char* program = argv[0];
  const auto usage = [&] {
    std::fprintf(stderr, "usage: %s [--ratio-on NAME] [--memory SIZE] [--seconds S] LEVEL.txt...\n",
                 program);
    return 2;
  };
  // --ratio-on NAME: measure the speed-up on the level of that file name instead of the
  // largest, whose single-thread run may take many minutes.
  std::string ratioOn;
  Limits limits;
  while (argc >= 3 && std::strncmp(argv[1], "--", 2) == 0) {
    const std::string option = argv[1];
    const std::string value = argv[2];
    if (option == "--ratio-on") {
      ratioOn = value;
    } else if (option == "--memory") {
      limits.memory = SizeOf(value);
      if (limits.memory == 0) {
        std::fprintf(stderr, "%s: --memory %s is not a size such as 512M or 4G\n", program,
                     value.c_str());
        return 2;
      }
    } else if (option == "--seconds") {
      char* end = nullptr;
      limits.seconds = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || limits.seconds < 0) {
        std::fprintf(stderr, "%s: --seconds %s is not a number of seconds\n", program,
                     value.c_str());
        return 2;
      }
    } else {
      return usage();
    }
    argv += 2;
    argc -= 2;
  }
  if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0) return usage();
  std::vector<std::string> names;
  std::vector<Board> levels;
  for (int i = 1; i < argc; ++i) {
    names.push_back(argv[i]);
    try {
      levels.push_back(ReadLevelSource(argv[i]).level.board);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
      return 2;
    }
  }

  std::printf("%-32s %-13s %6s %7s %11s %11s %8s %9s %8s\n", "level", "outcome", "length",
              "replays", "stored", "explored", "seconds", "peak MiB", "B/state");
  Figures total;
  long long memoryKiB = 0;
  std::size_t largest = 0;
  std::vector<Figures> all;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Figures f = SolveInChild(levels[i], 0, limits);
    all.push_back(f);
    const std::string name = names[i].substr(names[i].find_last_of('/') + 1);
    std::printf("%-32s %-13s %6d %7s %11llu %11llu %8.2f %9.1f %8.2f\n", name.c_str(),
                OutcomeName(f.outcome), f.length,
                f.outcome != 0 ? "-"
                : f.replays    ? "yes"
                               : "NO",
                f.stored, f.explored, f.seconds, static_cast<double>(f.peakKiB) / 1024.0,
                BytesPerState(f));
    std::fflush(stdout);
    total.stored += f.stored;
    total.explored += f.explored;
    total.seconds += f.seconds;
    memoryKiB += f.peakKiB - f.floorKiB;
    total.peakKiB = std::max(total.peakKiB, f.peakKiB);
    // By default the speed-up is measured where the search ends with a verdict.
    const bool verdict = f.outcome == 0 || f.outcome == 1;
    const bool largestVerdict = all[largest].outcome == 0 || all[largest].outcome == 1;
    if (ratioOn.empty() ? verdict && (!largestVerdict || f.stored > all[largest].stored)
                        : name == ratioOn) {
      largest = i;
    }
  }
  std::printf("%-32s %-13s %6s %7s %11llu %11llu %8.2f %9.1f %8.2f\n", "total", "", "", "",
              total.stored, total.explored, total.seconds,
              static_cast<double>(total.peakKiB) / 1024.0,
              total.stored == 0
                  ? 0.0
                  : static_cast<double>(memoryKiB) * 1024.0 / static_cast<double>(total.stored));
  std::printf(
      "(B/state: peak resident memory less the resident memory before the search, per "
      "state stored; total: summed over the levels)\n");

  // The speed-up, both runs now and one after the other, on the level that stores the most
  // or the one asked for.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const int many = std::min(16, cores);
  // Without the time limit: both runs go to the end. Three pairs, one run after the other in
  // each, and the median ratio: one noisy run must not set the figure.
  const Limits untimed{limits.memory, 0};
  std::vector<double> ratios;
  for (int pair = 0; pair < 3; ++pair) {
    const Figures one = SolveInChild(levels[largest], 1, untimed);
    const Figures manyRun = SolveInChild(levels[largest], many, untimed);
    ratios.push_back(one.seconds / manyRun.seconds);
    std::printf("%s%s, %llu states stored: 1 thread %.2f s, %d threads %.2f s, ratio %.2f\n",
                pair == 0 ? "\n" : "", names[largest].c_str(), one.stored, one.seconds, many,
                manyRun.seconds, ratios.back());
    std::fflush(stdout);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio of %d threads over 1: %.2f\n", many, ratios[1]);
  std::printf("cancelled a second into the search: ended %.1f ms after the stop request\n",
              CancelDelayInChild(levels[largest]) * 1000.0);
  return 0;
}
