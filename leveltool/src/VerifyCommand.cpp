// velmora-level verify: check and solve many levels, and print the results as a table.
#include <dirent.h>
#include <sys/stat.h>

#include <QCommandLineParser>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ToolFiles.h"
#include "velmora/LevelChecks.h"
#include "velmora/LevelFile.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

struct Row {
  std::string level, title, checks, length, states, time, verdict;
};

bool IsDirectory(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWith(const std::string& name, const char* extension) {
  const std::string e = extension;
  return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
}

// The level files and texts in a folder, by name.
std::vector<std::string> LevelsIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) throw ToolError("verify: folder '" + folder + "' cannot be read");
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name[0] != '.' && (EndsWith(name, ".lvl") || IsLevelTextName(name))) {
      names.push_back(folder + (folder.back() == '/' ? "" : "/") + name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  if (names.empty()) throw ToolError("verify: folder '" + folder + "' holds no .lvl or .txt files");
  return names;
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", std::chrono::duration<double>(elapsed).count());
  return buffer;
}

Row Verify(const std::string& name, bool asText, const SolveOptions& options, bool& failed) {
  Row row{SourceName(name), "", "", "", "", "", ""};
  const auto start = std::chrono::steady_clock::now();
  try {
    const LevelSource source =
        ReadLevelSource(name, asText ? LevelSourceKind::Text : LevelSourceKind::ByName);
    row.title = source.level.notes.title.substr(0, source.level.notes.title.find('\n'));
    int warnings = static_cast<int>(source.warnings.size());
    int notes = 0;
    for (const LevelFinding& finding : CheckLevel(source.level.board)) {
      (finding.severity == FindingSeverity::Warning ? warnings : notes) += 1;
    }
    row.checks = warnings == 0
                     ? "ok"
                     : std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (notes > 0) row.checks += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    const SolveResult result = Solve(source.level.board, options);
    row.states = std::to_string(result.explored);
    if (result.outcome == SolveOutcome::Solved) {
      row.length = std::to_string(result.moves.size());
      row.verdict = "solved";
    } else {
      row.length.assign(1, '-');
      row.verdict = result.outcome == SolveOutcome::NoSolution ? "NO SOLUTION" : "LIMIT REACHED";
      if (!result.reason.empty()) (row.verdict += ": ") += result.reason;
      failed = true;
    }
  } catch (const std::exception& error) {
    row.verdict = std::string("ERROR: ") + error.what();
    failed = true;
  }
  row.time = Seconds(std::chrono::steady_clock::now() - start);
  return row;
}

std::string Table(const std::vector<Row>& rows) {
  const auto fields = [](const Row& r) {
    return std::vector<const std::string*>{&r.level,  &r.title, &r.checks, &r.length,
                                           &r.states, &r.time,  &r.verdict};
  };
  std::vector<std::size_t> widths(7, 0);
  for (const Row& row : rows) {
    const auto f = fields(row);
    // The verdict is last and is not padded; titles count characters, not UTF-8 bytes.
    for (std::size_t i = 0; i + 1 < f.size(); ++i) {
      widths[i] = std::max(widths[i], static_cast<std::size_t>(ArgumentText(f[i]->c_str()).size()));
    }
  }
  std::string out;
  for (const Row& row : rows) {
    const auto f = fields(row);
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) {
      line += *f[i];
      if (i + 1 < f.size()) {
        const auto shown = static_cast<std::size_t>(ArgumentText(f[i]->c_str()).size());
        const bool number = i == 3 || i == 4 || i == 5;
        if (number)
          line.insert(line.size() - f[i]->size(), widths[i] - shown, ' ');
        else
          line.append(widths[i] - shown, ' ');
        line += "  ";
      }
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

int RunVerify(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Verifies levels: each LEVEL (a level file or text), and every .lvl and .txt file in each\n"
      "folder DIR, in name order. For each it prints a row of a table: the level, its title,\n"
      "the checks of 'velmora-level check' (warnings and notes), the shortest solution's length,\n"
      "the states the search explored, the time taken, and the verdict: solved, NO SOLUTION,\n"
      "LIMIT REACHED (with the reason) or ERROR with what went wrong; the last line sums them\n"
      "up.\n"
      "Exit status: 0 when every level is solved, 1 when any has no solution, reached the limit\n"
      "or could not be read, 2 on bad arguments."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Levels or folders."),
                               QStringLiteral("DIR|LEVEL..."));
  const QCommandLineOption maxStates(QStringLiteral("max-states"),
                                     QStringLiteral("Store at most N states per level, 1 to 2^30."),
                                     QStringLiteral("N"));
  const QCommandLineOption text = TextOption();
  parser.addOptions({maxStates, text});
  if (!ParseCommandLine(parser, QStringLiteral("verify"), arguments, 1, 1 << 20))
    return exitSuccess;

  SolveOptions options;
  if (parser.isSet(maxStates)) {
    options.maxStates = static_cast<std::size_t>(
        ParseWholeNumber(QStringLiteral("verify"), QStringLiteral("max-states"),
                         parser.value(maxStates), 1, qulonglong{1} << 30));
  }
  std::vector<std::string> names;
  for (const QString& argument : parser.positionalArguments()) {
    const std::string name = FileName(argument);
    if (name != "-" && IsDirectory(name)) {
      for (const std::string& level : LevelsIn(name)) names.push_back(level);
    } else {
      names.push_back(name);
    }
  }

  std::vector<Row> rows{{"LEVEL", "TITLE", "CHECKS", "LENGTH", "STATES", "TIME", "VERDICT"}};
  bool failed = false;
  int solved = 0;
  for (const std::string& name : names) {
    rows.push_back(Verify(name, parser.isSet(text), options, failed));
    solved += rows.back().verdict == "solved" ? 1 : 0;
  }
  const auto total = names.size();
  WriteStandardOutput(Table(rows) + std::to_string(solved) + " of " + std::to_string(total) +
                      (total == 1 ? " level" : " levels") + " solved\n");
  return failed ? exitNegative : exitSuccess;
}

}  // namespace velmora::tool
