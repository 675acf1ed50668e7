// The options that bound a search, for every command that solves or explores levels:
// --max-states, --memory and --threads.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <cstddef>
#include <string>

#include "velmora/Solver.h"

namespace velmora::tool {

// The largest --max-states.
inline constexpr unsigned long long largestStateLimit = 1ULL << 30;

class SearchLimits {
 public:
  // Adds the three options to `parser`; `what` says what they bound ("the search", "each
  // search"), `stateDefault` what the state limit is without --max-states.
  SearchLimits(QCommandLineParser& parser, const QString& what,
               const QString& stateDefault = QStringLiteral("as many as fit in the memory limit"));

  // The limits after parsing, for `command`'s messages. Throws ToolError for a value that is
  // not valid or a memory limit that is more than the machine has. Without --memory, the
  // limit is DefaultMemoryLimit(); without --threads, 0 (every core).
  SolveOptions Read(const QCommandLineParser& parser, const QString& command) const;

 private:
  QCommandLineOption maxStates_;
  QCommandLineOption memory_;
  QCommandLineOption threads_;
};

// Throws ToolError when the state limit of `options` cannot fit in its memory limit, which
// holds at most `fit` states of the level.
void RefuseStateLimitBeyond(const QString& command, const SolveOptions& options, std::size_t fit);

// What to do about the limit that stopped `result` (a LimitReached one), after its reason:
// "raise --memory to search further" only when --memory was what bound.
std::string LimitAdvice(const SolveResult& result);

// A size in bytes as messages give it: "512.0 MiB".
std::string MiB(std::size_t bytes);

}  // namespace velmora::tool
