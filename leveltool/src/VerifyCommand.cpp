// velmora-level verify: check and solve many levels, or replay their stored solutions, print the
// results as a table, and hold a numbered level set to its rules.
#include <dirent.h>
#include <sys/stat.h>

#include <QCommandLineParser>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Command.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "LevelSet.h"
#include "SearchLimits.h"
#include "TextTable.h"
#include "ToolFiles.h"
#include "velmora/LevelChecks.h"
#include "velmora/LevelFile.h"
#include "velmora/Moves.h"
#include "velmora/Rating.h"
#include "velmora/Solver.h"

namespace velmora::tool {

namespace {

// Puts a batch of levels through the same test and gathers the results in one table. RunVerify
// sorts its arguments into groups, one for each folder or single level. Verify judges a level by
// itself and turns a standard exception into a verdict, so a bad level fills a row and does not
// end the run. The levels of a numbered folder are also collected, in order, for CheckSetRules.
// Output is held back until the end, and a failed level or a broken rule gives the negative
// status.
bool IsDirectory(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWith(const std::string& name, const char* extension) {
  const std::string e = extension;
  // The strict comparison rules out a name that is nothing but the extension, and it keeps the
  // subtraction from wrapping. For "a.lvl" the sizes are 5 and 4, so the comparison starts at
  // position 1.
  return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
}

// The level files and texts in a folder, by name.
std::vector<std::string> LevelsIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) throw ToolError("verify: folder '" + folder + "' cannot be read");
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    // Copied because the next readdir call may overwrite the entry.
    const std::string name = entry->d_name;
    if (name[0] != '.' && (EndsWith(name, ".lvl") || IsLevelTextName(name))) {
      // The slash is added only where it is lacking, so "set" and "set/" give the same paths.
      // back() needs a name that is not empty; RunVerify passes only names that stat found to be
      // folders.
      names.push_back(folder + (folder.back() == '/' ? "" : "/") + name);
    }
  }
  ::closedir(dir);
  // readdir promises no order. This one is by bytes, so "10.lvl" comes before "2.lvl", and it is
  // also the order in which a set reaches CheckSetRules.
  std::sort(names.begin(), names.end());
  // An empty folder is an error, since otherwise it would count as a success with no levels.
  if (names.empty()) throw ToolError("verify: folder '" + folder + "' holds no .lvl or .txt files");
  return names;
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f s", std::chrono::duration<double>(elapsed).count());
  return buffer;
}

struct Settings {
  bool asText = false;
  bool replay = false;
  SolveOptions options;
};

// What one level showed: its row of the table, and what the set rules need.
struct Verified {
  std::vector<std::string> row;
  bool passed = false;
  SetLevel level;
};

// The stored solution's figures, or the reason it is no solution: not a move string, or a play
// whose last press does not win or that wins before it.
std::optional<PlayFigures> ReplayStored(const LevelSource& source, std::string& problem) {
  std::vector<KeyCode> moves;
  try {
    moves = ParseMoves(source.level.notes.solution);
  } catch (const MovesError& error) {
    problem = "the stored solution is no move string: " + std::string(error.what());
    return std::nullopt;
  }
  const PlayFigures figures = MeasurePlay(source.level.board, moves);
  if (figures.WinsOnLastPress()) return figures;
  // A firstWin of 0 means that the play did not win at all. With firstWin 12 and 15 presses the
  // message reads "wins after 12 of its 15 presses".
  problem = figures.firstWin == 0
                ? "the stored solution (" + std::to_string(figures.presses) +
                      " presses) never shows the win message"
                : "the stored solution wins after " + std::to_string(figures.firstWin) +
                      " of its " + std::to_string(figures.presses) + " presses";
  return std::nullopt;
}

Verified Verify(const std::string& name, const Settings& settings) {
  Verified verified;
  // The dashes stay in the row of a level that fails, so the table shows no figures for a solution
  // that was not accepted.
  std::string title, checks, presses = "-", pushes = "-", score = "-", states = "-", verdict;
  const auto start = std::chrono::steady_clock::now();
  try {
    const LevelSource source =
        ReadLevelSource(name, settings.asText ? LevelSourceKind::Text : LevelSourceKind::ByName);
    const LevelTextNotes& notes = source.level.notes;
    // A table cell must be a single line, so only the title's first line is kept. Without a line
    // feed find returns npos, and substr then takes the whole title.
    title = notes.title.substr(0, notes.title.find('\n'));
    verified.level.hasTitle = !notes.title.empty();
    verified.level.hasHint = !notes.hint.empty();
    int warnings = static_cast<int>(source.warnings.size());
    int findings = 0;
    // The reader's warnings and those of CheckLevel share one count: 1 from the reader, 2 from the
    // checks and 3 lesser findings give "3 warnings, 3 notes". They are shown in the table but do
    // not make a level fail.
    for (const LevelFinding& finding : CheckLevel(source.level.board)) {
      (finding.severity == FindingSeverity::Warning ? warnings : findings) += 1;
    }
    checks = warnings == 0 ? "ok"
                           : std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (findings > 0) {
      checks += ", " + std::to_string(findings) + (findings == 1 ? " note" : " notes");
    }

    std::string problem;
    std::optional<PlayFigures> figures;
    const bool stored = !notes.solution.empty();
    if (stored) figures = ReplayStored(source, problem);
    // With replay, a problem found by ReplayStored is kept as it is. Without it, a bad stored
    // solution skips the search, and the states column keeps its dash.
    if (settings.replay) {
      if (!stored) problem = "no stored solution to replay";
    } else if (problem.empty()) {
      const SolveResult result = Solve(source.level.board, settings.options);
      states = std::to_string(result.explored);
      if (result.outcome != SolveOutcome::Solved) {
        problem =
            (result.outcome == SolveOutcome::NoSolution ? "NO SOLUTION: " : "LIMIT REACHED: ") +
            result.reason;
      } else if (figures && figures->presses != static_cast<int>(result.moves.size())) {
        // Only the lengths are compared, so a stored solution may take another route than the
        // solver's as long as it has the same number of presses.
        problem = "the stored solution has " + std::to_string(figures->presses) +
                  " presses, a shortest one " + std::to_string(result.moves.size());
      } else if (!figures) {
        // With no stored solution, the solver's own moves are measured. After this, figures is set
        // whenever problem is empty, and the dereferences below rely on that.
        figures = MeasurePlay(source.level.board, result.moves);
      }
      // These are the solver's moves even if the level stores others; in a replay the field stays
      // empty.
      if (problem.empty()) verified.level.solved = result.moves;
    }
    if (problem.empty()) {
      presses = std::to_string(figures->presses);
      pushes = std::to_string(figures->pushes);
      verified.level.score = DifficultyScore(*figures);
      verified.level.presses = figures->presses;
      score = std::to_string(verified.level.score);
      verified.level.board = source.level.board;
      verdict = settings.replay ? "replayed" : "solved";
      // Set last, so that an exception in any step before it leaves the level as not passed.
      verified.passed = true;
    } else {
      // Search verdicts are known by their capitals and stand as they are. The comparison minds
      // case, so "no stored solution to replay" does not match "NO " and becomes "FAILED: no
      // stored solution to replay". Rewording a message above can change its verdict.
      verdict = problem.compare(0, 3, "NO ") == 0 || problem.compare(0, 6, "LIMIT ") == 0
                    ? problem
                    : "FAILED: " + problem;
    }
  } catch (const std::exception& error) {
    // Cells filled in before the exception, such as the title, stay in the row.
    verdict = std::string("ERROR: ") + error.what();
  }
  verified.row = {
      SourceName(name), title, checks, presses,
      pushes,           score, states, Seconds(std::chrono::steady_clock::now() - start),
      verdict};
  return verified;
}

}  // namespace

int RunVerify(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Verifies levels: each LEVEL (a level file or text), and every .lvl and .txt file in each\n"
      "folder DIR, in name order. For each it prints a row of a table: the level, its title,\n"
      "the checks of 'velmora-level check' (warnings and notes), the shortest solution's\n"
      "presses and pushes, the difficulty score (as 'velmora-level rate' gives it), the states\n"
      "the search explored, the time taken, and the verdict: solved (or replayed), NO SOLUTION,\n"
      "LIMIT REACHED (with the reason), FAILED with what is wrong with a stored solution, or\n"
      "ERROR with what went wrong; then a line that sums them up.\n"
      "A level text may store its shortest solution ('; solution: MOVES'). Each level is\n"
      "solved, and a stored solution must win on its last press, and on no press before, and be\n"
      "as short as the solver's; its figures are those in the table. With --replay no level is\n"
      "solved: each stored solution is played instead, and a level without one fails.\n"
      "A folder whose levels are all texts named NN-NAME.txt is a numbered level set, and its\n"
      "rules are checked too: the numbers run from 01 without a gap; every level has a title and\n"
      "a hint; within each set of twelve after the first (13-24, 25-36,\n"
      "37-48, ...) the scores never fall in play order; in set 4 (37-48) every level needs at\n"
      "least 60 presses, four of them (once the set is whole) at least 100, and each has a state\n"
      "within its first 10 presses from which it is lost (not checked with --replay, which\n"
      "searches nothing). One line per broken rule follows the table, and the last line says\n"
      "whether the set keeps its rules.\n"
      "Exit status: 0 when every level is solved (or replayed) and every set keeps its rules, 1\n"
      "otherwise, 2 on bad arguments."));
  parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("Levels or folders."),
                               QStringLiteral("DIR|LEVEL..."));
  const SearchLimits limits(parser, QStringLiteral("each search"));
  const QCommandLineOption replay(
      QStringLiteral("replay"),
      QStringLiteral("Play each level's stored solution instead of solving the level."));
  const QCommandLineOption text = TextOption();
  parser.addOptions({replay, text});
  if (!ParseCommandLine(parser, QStringLiteral("verify"), arguments, 1, 1 << 20))
    return exitSuccess;

  Settings settings;
  settings.asText = parser.isSet(text);
  settings.replay = parser.isSet(replay);
  // Read in replay mode too, so a bad limit is an error even when no search will use it.
  settings.options = limits.Read(parser, QStringLiteral("verify"));

  // Each argument's levels, and whether they form a numbered set.
  struct Group {
    std::string folder;
    std::vector<std::string> names;
    bool numbered = false;
  };
  std::vector<Group> groups;
  // All folders are listed before the first level is solved, so one that is unreadable or empty
  // ends the command before any search time is spent.
  for (const QString& argument : parser.positionalArguments()) {
    const std::string name = FileName(argument);
    // "-" means standard input, so it is not looked up as a folder.
    if (name != "-" && IsDirectory(name)) {
      Group group{name, LevelsIn(name), false};
      group.numbered = IsNumberedSet(group.names);
      groups.push_back(std::move(group));
    } else {
      groups.push_back(Group{"", {name}, false});
    }
  }

  std::vector<std::vector<std::string>> rows{
      {"LEVEL", "TITLE", "CHECKS", "PRESSES", "PUSHES", "SCORE", "STATES", "TIME", "VERDICT"}};
  std::vector<std::string> broken;
  std::vector<std::string> sets;  // the last lines: what became of each numbered set
  bool failed = false;
  int passed = 0;
  std::size_t total = 0;
  for (const Group& group : groups) {
    std::vector<SetLevel> set;
    for (const std::string& name : group.names) {
      Verified verified = Verify(name, settings);
      rows.push_back(verified.row);
      passed += verified.passed ? 1 : 0;
      failed = failed || !verified.passed;
      verified.level.name = SourceName(name);
      // Failed levels join the set as well, so each keeps its place in the order; most of their
      // fields then hold defaults. The row was copied before this move.
      set.push_back(std::move(verified.level));
    }
    total += group.names.size();
    if (!group.numbered) continue;
    // The null pointer takes the place of the search options in a replay, where CheckSetRules must
    // not search.
    const SetReport report = CheckSetRules(set, settings.replay ? nullptr : &settings.options);
    broken.insert(broken.end(), report.broken.begin(), report.broken.end());
    sets.push_back(group.folder + (report.broken.empty()
                                       ? ": " + report.summary
                                       : ": breaks " + std::to_string(report.broken.size()) +
                                             (report.broken.size() == 1 ? " rule" : " rules")));
  }
  // Eight entries serve nine columns: the verdict comes last and is not padded, so it needs none.
  std::string out = FormatTable(rows, {false, false, false, true, true, true, true, true});
  for (const std::string& rule : broken) out += "SET RULE BROKEN: " + rule + "\n";
  // The total counts levels, not arguments: a folder of 12 and one single file give "of 13
  // levels".
  out += std::to_string(passed) + " of " + std::to_string(total) +
         (total == 1 ? " level " : " levels ") + (settings.replay ? "replayed" : "solved") + "\n";
  for (const std::string& set : sets) out += "set " + set + "\n";
  WriteStandardOutput(out);
  // The conditional binds more loosely than ||, so either a failed level or a broken rule is
  // enough for the negative status.
  return failed || !broken.empty() ? exitNegative : exitSuccess;
}

}  // namespace velmora::tool
