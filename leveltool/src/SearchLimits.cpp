// The search options: sizes with units, and the refusals of limits the machine cannot hold.
#include "SearchLimits.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "Command.h"
#include "CommandLine.h"

namespace velmora::tool {

namespace {

// A size in bytes: digits with an optional K, M, G or T (powers of 1024), e.g. 512M or 4G.
std::size_t ParseSize(const QString& command, const QString& text) {
  QString digits = text;
  int shift = 0;
  if (!digits.isEmpty()) {
    // The unit is folded to upper case, so 512m and 512M mean the same.
    const QChar unit = digits.back().toUpper();
    const auto units = static_cast<int>(QStringLiteral("KMGT").indexOf(unit));
    if (units >= 0) {
      // The position in "KMGT" gives the power: K is 0 and shifts by 10, M by 20, G by 30, T by
      // 40. So 512M becomes 512 << 20 = 536870912 bytes. A last character that is no unit gives -1
      // and leaves the shift at 0, for plain bytes.
      shift = 10 * (units + 1);
      digits.chop(1);
    }
  }
  bool ok = !digits.isEmpty() && digits.size() <= 15;
  // Checked by hand because toULongLong also accepts white space around the number. Only ASCII
  // digits pass.
  for (const QChar c : digits) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const qulonglong value = ok ? digits.toULongLong(&ok) : 0;
  // Caps the result at 2^50 bytes before shifting, so the shift cannot overflow 64 bits: with T
  // the value may be at most 2^10 = 1024. Zero is refused too.
  if (!ok || value == 0 || value > (qulonglong{1} << (50 - shift))) {
    throw ToolError(QStringLiteral("%1: --memory '%2' is not valid; expected a size such as "
                                   "512M or 4G (digits with K, M, G or T)")
                        .arg(command, text));
  }
  return static_cast<std::size_t>(value) << shift;
}

}  // namespace

// For messages only, rounded to one decimal: 1572864 bytes give "1.5 MiB".
std::string MiB(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// Names the option that would help with the limit that stopped the search. A result that names no
// limit gets the general advice at the end.
std::string LimitAdvice(const SolveResult& result) {
  switch (result.limit) {
    case SearchLimit::States: return "raise --max-states to search further";
    case SearchLimit::Memory: return "raise --memory to search further";
    case SearchLimit::System:
      return "give the program more memory (its limits or the memory free) to search further";
    case SearchLimit::Presses: return "no limit of the tool can be raised for that";
    case SearchLimit::None: break;
  }
  return "raise --max-states or --memory to search further";
}

// Each arg call fills the lowest-numbered marker left, so the calls have to follow the order %1,
// %2, %3. The thread count shown is at least 1, because hardware_concurrency may return 0 when it
// cannot tell.
SearchLimits::SearchLimits(QCommandLineParser& parser, const QString& what,
                           const QString& stateDefault)
    : maxStates_(QStringLiteral("max-states"),
                 QStringLiteral("Store at most N distinct states in %1, 1 to %2 (default: %3); a "
                                "limit that cannot fit in the memory limit is refused.")
                     .arg(what)
                     .arg(largestStateLimit)
                     .arg(stateDefault),
                 QStringLiteral("N")),
      memory_(QStringLiteral("memory"),
              QStringLiteral("Keep everything %1 holds within SIZE, at least %2M, e.g. 512M or "
                             "4G (default: half of the memory the program may still take when "
                             "it starts, under the memory available, its limits and its cgroup's).")
                  .arg(what)
                  .arg(smallestMemoryLimit >> 20),
              QStringLiteral("SIZE")),
      threads_(QStringLiteral("threads"),
               QStringLiteral("Search on N threads, 1 to 1024 (default: every core, %1 here).")
                   .arg(std::max(1U, std::thread::hardware_concurrency())),
               QStringLiteral("N")) {
  // The options are registered here, so the object has to be built before the parser runs and kept
  // until Read.
  parser.addOptions({maxStates_, memory_, threads_});
}

// Call it after parsing. Without their options, maxStates and threads keep the defaults of
// SolveOptions, while memoryLimit is always set here.
SolveOptions SearchLimits::Read(const QCommandLineParser& parser, const QString& command) const {
  SolveOptions options;
  if (parser.isSet(maxStates_)) {
    options.maxStates = static_cast<std::size_t>(ParseWholeNumber(
        command, QStringLiteral("max-states"), parser.value(maxStates_), 1, largestStateLimit));
  }
  if (parser.isSet(threads_)) {
    options.threads = static_cast<int>(
        ParseWholeNumber(command, QStringLiteral("threads"), parser.value(threads_), 1, 1024));
  }
  options.memoryLimit =
      parser.isSet(memory_) ? ParseSize(command, parser.value(memory_)) : DefaultMemoryLimit();
  if (options.memoryLimit < smallestMemoryLimit) {
    throw ToolError(QStringLiteral("%1: --memory %2 is too small to search in; the least is %3M")
                        .arg(command, parser.value(memory_))
                        .arg(smallestMemoryLimit >> 20));
  }
  // A limit equal to the machine's memory still passes; only a larger one is refused.
  if (options.memoryLimit > MachineMemory()) {
    throw ToolError(command + QString::fromStdString(": --memory " + MiB(options.memoryLimit) +
                                                     " is more than this machine has (" +
                                                     MiB(MachineMemory()) + ")"));
  }
  return options;
}

// The caller works out fit for its level. With a fit of 1000, a limit of 1000 passes and 1001
// throws, so a limit is refused and not quietly lowered.
void RefuseStateLimitBeyond(const QString& command, const SolveOptions& options, std::size_t fit) {
  if (options.maxStates <= fit) return;
  throw ToolError(command + QString::fromStdString(
                                ": --max-states " + std::to_string(options.maxStates) +
                                " cannot fit in --memory " + MiB(options.memoryLimit) +
                                " (at most " + std::to_string(fit) +
                                " states of this level); lower --max-states or raise --memory"));
}

}  // namespace velmora::tool
