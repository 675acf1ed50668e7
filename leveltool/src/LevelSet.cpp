// The set rules, one after another, each broken rule told with the levels and figures concerned.
#include "LevelSet.h"

#include <algorithm>

#include "velmora/StateSpace.h"

namespace velmora::tool {

namespace {

// Checks a numbered set of levels rule by rule and collects a line for each broken rule, so one
// call can report several problems. The two leading digits of a file name, read by NumberOf, drive
// the work: IsNumberedSet accepts names by them, and CheckSetRules compares them with the place in
// the list and, through SetOf, finds the set a level belongs to. The levels must come in name
// order. A figure of -1 or an empty solution means unknown, and the rules on figures pass over it.
std::string BaseName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The number of NN-NAME.txt, or -1.
int NumberOf(const std::string& name) {
  const std::string base = BaseName(name);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The shortest accepted name has 8 characters, such as "01-a.txt"; "01-.txt" has 7 and gives -1.
  // The size is tested first so that the indexing and the substr() below stay in range.
  if (base.size() < 8 || !digit(base[0]) || !digit(base[1]) || base[2] != '-') return -1;
  const std::string extension = base.substr(base.size() - 4);
  if (extension != ".txt") return -1;
  return (base[0] - '0') * 10 + (base[1] - '0');
}

// Integer division groups the numbers: 12 gives 11 / 12 + 1 = 1, and 13 gives 12 / 12 + 1 = 2. A
// number of -1 also lands in set 1.
int SetOf(int number) { return (number - 1) / levelsPerSet + 1; }

std::string Presses(int count) {
  return std::to_string(count) + (count == 1 ? " press" : " presses");
}

}  // namespace

bool IsNumberedSet(const std::vector<std::string>& names) {
  // all_of is true for an empty list, so emptiness is tested separately.
  return !names.empty() && std::all_of(names.begin(), names.end(),
                                       [](const std::string& name) { return NumberOf(name) >= 0; });
}

SetReport CheckSetRules(const std::vector<SetLevel>& levels, const SolveOptions* search) {
  SetReport report;
  std::vector<std::string>& broken = report.broken;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int number = NumberOf(levels[i].name);
    const int expected = static_cast<int>(i) + 1;
    if (number != expected) {
      broken.push_back(levels[i].name + " is numbered " + std::to_string(number) + " where " +
                       std::to_string(expected) +
                       " comes next: the numbers run from 01 without a gap or a repeat");
      // One gap shifts every later number: with 01, 02, 04, 05 only 04 is told.
      break;
    }
  }
  for (const SetLevel& level : levels) {
    std::vector<std::string> missing;
    if (!level.hasTitle) missing.emplace_back("title");
    if (!level.hasHint) missing.emplace_back("hint");
    if (missing.empty()) continue;
    const std::string what = missing.size() == 1 ? missing[0] : missing[0] + " or " + missing[1];
    broken.push_back(level.name + " has no " + what + "; every level of a set has both");
  }

  // Within each set after the first, the score never falls.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    const SetLevel& a = levels[i];
    const SetLevel& b = levels[i + 1];
    const int set = SetOf(NumberOf(a.name));
    // Skips set 1, pairs that straddle two sets, such as 12 and 13, and levels without a score.
    // Equal scores pass the test below.
    if (set < 2 || SetOf(NumberOf(b.name)) != set || a.score < 0 || b.score < 0) continue;
    if (a.score > b.score) {
      broken.push_back("set " + std::to_string(set) + ": " + a.name + " (score " +
                       std::to_string(a.score) + ") comes before " + b.name + " (score " +
                       std::to_string(b.score) + "); a set goes in order of the score");
    }
  }

  // The expert set.
  int expertLevels = 0;
  int longOnes = 0;
  bool lostSearched = false;
  for (const SetLevel& level : levels) {
    if (SetOf(NumberOf(level.name)) != expertSet) continue;
    ++expertLevels;
    const std::string set = "set " + std::to_string(expertSet) + ": ";
    // Exactly 60 presses is enough; 59 breaks the rule.
    if (level.presses >= 0 && level.presses < expertPresses) {
      broken.push_back(set + level.name + " needs only " + Presses(level.presses) +
                       "; every level of the set needs at least " + std::to_string(expertPresses));
    }
    if (level.presses >= longPresses) ++longOnes;
    // The lost-state search needs both limits and a known solution. If it runs for no level, the
    // summary says so.
    if (search == nullptr || level.solved.empty()) continue;
    lostSearched = true;
    const LostStateSearch lost = FindLostState(level.board, level.solved, lostWithin, *search);
    if (lost.outcome == LostStateSearch::Outcome::NoneWithin) {
      broken.push_back(set + level.name + " can still be won from every state within its first " +
                       Presses(lostWithin) + "; each level of the set has one that is lost");
    } else if (lost.outcome == LostStateSearch::Outcome::Unknown) {
      // Told apart from the case above because the search ended without an answer, which higher
      // limits may change.
      broken.push_back(set + level.name + ": no lost state within its first " +
                       Presses(lostWithin) + " was found, and not every state could be settled (" +
                       lost.reason + "); raise --memory or --max-states");
    }
  }
  // The count of long levels is judged only when all twelve are present, so an unfinished set is
  // not blamed for it.
  const bool expertWhole = expertLevels == levelsPerSet;
  if (expertWhole && longOnes < longLevels) {
    broken.push_back("set " + std::to_string(expertSet) + ": " + std::to_string(longOnes) +
                     " of its levels need " + std::to_string(longPresses) +
                     " presses or more; at least " + std::to_string(longLevels) + " must");
  }

  // Filled in even when rules are broken, so a caller must look at the broken list first.
  report.summary = "keeps its rules: " + std::to_string(levels.size()) + " levels";
  if (expertLevels > 0) {
    report.summary += "; set " + std::to_string(expertSet) + " has " +
                      std::to_string(expertLevels) + " of " + std::to_string(levelsPerSet) +
                      " levels, " + std::to_string(longOnes) + " of " +
                      std::to_string(longPresses) + " presses or more";
    if (!lostSearched) report.summary += ", lost states not searched";
  }
  return report;
}

}  // namespace velmora::tool
