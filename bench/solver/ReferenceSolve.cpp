// The breadth-first reference search on level texts: per file the outcome, the length of the
// shortest solution, the states stored and explored and the seconds taken, for checking the
// lengths that the guided search finds on the hard levels.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "velmora/LevelSource.h"
#include "velmora/Solver.h"

namespace {

using namespace velmora;

const char* OutcomeName(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::Solved: return "solved";
    case SolveOutcome::NoSolution: return "no solution";
    case SolveOutcome::LimitReached: return "limit reached";
    case SolveOutcome::Cancelled: return "cancelled";
  }
  return "unknown";
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--max-states N] LEVEL.txt...\n", program);
  return 2;
}

// The state limit given as text: a positive whole number, or nothing.
bool ParseCount(const char* text, std::size_t& count) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || value == 0) return false;
  count = static_cast<std::size_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t maxStates = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-states") == 0) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "%s: --max-states needs a number\n", argv[0]);
        return 2;
      }
      if (!ParseCount(argv[++i], maxStates)) {
        std::fprintf(stderr, "%s: --max-states wants a positive whole number, not '%s'\n", argv[0],
                     argv[i]);
        return 2;
      }
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
      return Usage(argv[0]);
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) return Usage(argv[0]);

  // Every file is read before any search starts, so that a bad one costs no search time.
  std::vector<Board> levels;
  for (const std::string& file : files) {
    try {
      levels.push_back(ReadLevelSource(file).level.board);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
      return 2;
    }
  }

  std::printf("%-36s %-13s %6s %11s %11s %8s\n", "level", "outcome", "length", "stored", "explored",
              "seconds");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SolveOptions options;
    options.engine = SearchEngine::BreadthFirst;
    options.maxStates = maxStates;
    const auto start = std::chrono::steady_clock::now();
    const SolveResult result = Solve(levels[i], options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string name = files[i].substr(files[i].find_last_of('/') + 1);
    std::printf("%-36s %-13s %6zu %11llu %11llu %8.2f\n", name.c_str(), OutcomeName(result.outcome),
                result.moves.size(), static_cast<unsigned long long>(result.stored),
                static_cast<unsigned long long>(result.explored), seconds);
    if (!result.reason.empty()) std::printf("  (%s)\n", result.reason.c_str());
    std::fflush(stdout);
  }
  return 0;
}
