// Tests of velmora-level's commands for designing level sets, run as the user runs them: rate,
// generate, and verify's stored solutions and set rules.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

#include "ToolProcess.h"

namespace velmora::test {
namespace {

const QByteArray walls = QByteArray("################\n");

// Stepping back off the crumbling floor walls the exit off: of the four states, the one after
// "rl" is lost, two presses from the start.
const QByteArray crumbleText = "; title: Crumble\n#@C.E###########\n" + walls.repeated(15);

// A ghost block that can be walked into and never needs to be, and a socket walled in: three
// places with the ghost block there, four after it is walked through.
const QByteArray herringText =
    "#@..E###########\n#G##############\n##O#############\n" + walls.repeated(13);

class DesignCommands : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString Path(const QString& name) const { return folder.filePath(name); }
  QString Write(const QString& name, const QByteArray& text) const {
    WriteBytes(Path(name), text);
    return Path(name);
  }
  QTemporaryDir folder;
};

TEST_F(DesignCommands, RatePrintsTheFiguresOfEachLevelAsATable) {
  const QString crumble = Write("crumble.txt", crumbleText);
  const QString herring = Write("herring.txt", herringText);
  const Outcome outcome = RunTool({"rate", crumble, herring});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  const QList<QByteArray> lines = outcome.out.split('\n');
  ASSERT_GE(lines.size(), 4) << outcome.out.toStdString();
  EXPECT_EQ(lines[0].simplified(),
            "LEVEL SCORE PRESSES PUSHES BLOCKS STATES LOST LOST AFTER BFS TILES");
  // 3 presses and one kind besides the exit: 3 + 3 * 1.
  EXPECT_EQ(lines[1].simplified(),
            crumble.toUtf8() + " 6 3 0 0 4 25.0% 2 3 touched Exit, Crumbling floor");
  EXPECT_EQ(lines[2].simplified(), herring.toUtf8() +
                                       " 3 3 0 0 7 0.0% never 4 touched Exit; red herrings "
                                       "Ghost block; decoration Socket");
  EXPECT_TRUE(outcome.out.contains(crumble.toUtf8() + ": shortest solution rrr\n"))
      << outcome.out.toStdString();
  EXPECT_TRUE(outcome.out.contains(crumble.toUtf8() + ": lost after rl\n"))
      << outcome.out.toStdString();
}

TEST_F(DesignCommands, RateJsonHasTheSameFigures) {
  const Outcome outcome = RunTool({"rate", "--json", Write("crumble.txt", crumbleText)});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  const QJsonArray levels = QJsonDocument::fromJson(outcome.out).array();
  ASSERT_EQ(levels.size(), 1) << outcome.out.toStdString();
  const QJsonObject level = levels[0].toObject();
  EXPECT_EQ(level["title"].toString(), "Crumble");
  EXPECT_EQ(level["outcome"].toString(), "solved");
  EXPECT_EQ(level["solution"].toString(), "rrr");
  EXPECT_EQ(level["score"].toInt(), 6);
  EXPECT_EQ(level["states"].toInt(), 4);
  EXPECT_TRUE(level["statesComplete"].toBool());
  EXPECT_EQ(level["lostStates"].toInt(), 1);
  EXPECT_DOUBLE_EQ(level["lostShare"].toDouble(), 0.25);
  EXPECT_EQ(level["firstLost"].toInt(), 2);
  EXPECT_EQ(level["lostMoves"].toString(), "rl");
  EXPECT_EQ(level["exploredBeforeWin"].toInt(), 3);
  EXPECT_EQ(level["touched"].toArray(), QJsonArray({"Exit", "CrumblingFloor"}));
}

TEST_F(DesignCommands, RateSaysWhatALimitLeftUnknownAndMakesNothingUp) {
  // An open room with a block: far more states than the limit, solved well within it.
  const QString room =
      Write("room.txt", "#@.........#####\n#..$........~E##\n#...........####\n" +
                            QByteArray("#...........####\n").repeated(3) + walls.repeated(10));
  const Outcome outcome = RunTool({"rate", "--max-states", "3000", room});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err() << outcome.out.toStdString();
  const QList<QByteArray> row = outcome.out.split('\n')[1].simplified().split(' ');
  ASSERT_GE(row.size(), 9) << outcome.out.toStdString();
  EXPECT_EQ(row[5], ">3000") << "states";
  EXPECT_EQ(row[6], "-") << "the lost share is not known";
  EXPECT_TRUE(
      outcome.out.contains("more than 3000 reachable states (the limit of 3000 states "
                           "was reached), so the share of lost states is not known"))
      << outcome.out.toStdString();

  // A limit that cuts the solve short: no figures of a solution at all, and exit status 1.
  const Outcome cut = RunTool({"rate", "--max-states", "20", room});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.out.split('\n')[1].simplified().split(' ').mid(1, 4),
            QList<QByteArray>({"-", "-", "-", "-"}))
      << cut.out.toStdString();
  EXPECT_TRUE(cut.out.contains(room.toUtf8() + ": not solved: the limit of 20 states"))
      << cut.out.toStdString();
}

TEST_F(DesignCommands, RateRefusesBadInputBeforeRatingAnything) {
  const QString crumble = Write("crumble.txt", crumbleText);
  const Outcome missing = RunTool({"rate", crumble, Path("missing.txt")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.out.isEmpty()) << missing.out.toStdString();
  EXPECT_NE(missing.Err().find("missing.txt"), std::string::npos) << missing.Err();
  const Outcome memory = RunTool({"rate", crumble, "--memory", "12X"});
  EXPECT_EQ(memory.exitCode, 2);
  EXPECT_NE(memory.Err().find("rate: --memory '12X' is not valid"), std::string::npos)
      << memory.Err();
  const Outcome threads = RunTool({"rate", crumble, "--threads", "0"});
  EXPECT_EQ(threads.exitCode, 2);
  EXPECT_NE(threads.Err().find("rate: --threads '0' is not valid"), std::string::npos)
      << threads.Err();
}

TEST_F(DesignCommands, GenerateWritesASolvedLevelThatTheSameOptionsMakeAgain) {
  const QStringList options{"--seed",  "12", "--tiles",      "Block,~", "--room",   "8x6",
                            "--tries", "48", "--max-states", "50000",   "--memory", "512M"};
  const Outcome one = RunTool(QStringList{"generate", Path("one.txt"), "--threads", "1"} + options);
  ASSERT_EQ(one.exitCode, 0) << one.Err();
  const Outcome four =
      RunTool(QStringList{"generate", Path("four.txt"), "--threads", "4"} + options);
  ASSERT_EQ(four.exitCode, 0) << four.Err();
  const QByteArray text = ReadBytes(Path("one.txt"));
  EXPECT_EQ(ReadBytes(Path("four.txt")), text);
  EXPECT_TRUE(
      text.startsWith("; title: Generated, seed 12\n; Made by: velmora-level generate "
                      "OUT.txt --seed 12 --tiles Block,Water --room 8x6 --min-presses 0 "
                      "--tries 48 --max-states 50000\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\n; Rating: score ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\n; solution: ")) << text.toStdString();
  // Its stored solution is a shortest one, and its kinds are there.
  const Outcome verified = RunTool({"verify", Path("one.txt")});
  EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString();
  EXPECT_TRUE(verified.out.split('\n')[1].endsWith("solved")) << verified.out.toStdString();
  const Outcome rated = RunTool({"rate", "--json", Path("one.txt")});
  const QJsonObject rating = QJsonDocument::fromJson(rated.out).array()[0].toObject();
  EXPECT_EQ(rating["kinds"].toArray(), QJsonArray({"Block", "Water", "Exit"}));
  EXPECT_EQ(rating["touched"].toArray(), QJsonArray({"Block", "Water", "Exit"}));

  // An existing file is only replaced with --force.
  const Outcome again = RunTool(QStringList{"generate", Path("one.txt")} + options);
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.Err().find("exists and may hold a hand-written text; give --force"),
            std::string::npos)
      << again.Err();
}

TEST_F(DesignCommands, GenerateRefusesWhatItCannotMeet) {
  const struct {
    QStringList options;
    int status;
    const char* says;
  } cases[] = {
      {{"--tiles", "Block,Lava"}, 2, "generate: --tiles 'Lava' names no tile kind; expected"},
      {{"--tiles", "Floor"}, 2, "generate: the tile kinds to use are"},
      {{"--tiles", "~"}, 2, "generate: Water plays a part only where a block is pushed"},
      {{"--room", "8*6"}, 2, "generate: --room '8*6' is not valid"},
      {{"--room", "20x6"}, 2, "generate: a room of 20x6 does not fit"},
      {{"--tries", "0"}, 2, "generate: --tries '0' is not valid"},
      {{"--tiles", "", "--room", "3x3", "--min-presses", "40", "--tries", "8"},
       1,
       "generate: no level of 40 presses or more was found in 8 tries in a 3x3 room"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunTool(QStringList{"generate", Path("out.txt")} + c.options);
    EXPECT_EQ(outcome.exitCode, c.status) << c.options.join(' ').toStdString();
    EXPECT_NE(outcome.Err().find(c.says), std::string::npos) << outcome.Err();
    EXPECT_FALSE(QFile::exists(Path("out.txt"))) << "nothing is written";
  }
}

TEST_F(DesignCommands, GenerateCutShortByTimeSaysSo) {
  const Outcome outcome =
      RunTool({"generate", Path("out.txt"), "--seed", "3", "--room", "12x10", "--tries", "100000",
               "--time", "1", "--threads", "2", "--memory", "512M"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  const QByteArray text = ReadBytes(Path("out.txt"));
  EXPECT_TRUE(text.contains("\n; Cut short after ")) << text.toStdString();
  EXPECT_TRUE(
      text.contains(" of 100000 tries: the best level so far, which the same options need "
                    "not make again.\n"))
      << text.toStdString();
  EXPECT_EQ(RunTool({"verify", Path("out.txt")}).exitCode, 0);
}

// The ferry: push the block into the water and walk on, "Rrrr".
const QByteArray ferryBoard = "#@$~.E##########\n" + walls.repeated(15);

TEST_F(DesignCommands, VerifyHoldsAStoredSolutionToWinningOnItsLastPressAndToBeShortest) {
  const struct {
    const char* stored;  // nullptr: none stored
    const char* solved;  // the verdict when solving
    const char* replayed;
    const char* replayedFigures = "4 1 14";  // presses, pushes, score
  } cases[] = {
      {"Rrrr", "solved", "replayed"},
      {"r R r r", "solved", "replayed"},
      // Wins on its last press, but a bump makes it one press longer than the shortest.
      {"uRrrr", "FAILED: the stored solution has 5 presses, a shortest one 4", "replayed",
       "5 1 15"},
      {"Rrrrr", "FAILED: the stored solution wins after 4 of its 5 presses",
       "FAILED: the stored solution wins after 4 of its 5 presses"},
      {"Rrr", "FAILED: the stored solution (3 presses) never shows the win message",
       "FAILED: the stored solution (3 presses) never shows the win message"},
      {"Rrx", "FAILED: the stored solution is no move string: moves: unexpected character 'x'",
       "FAILED: the stored solution is no move string: moves: unexpected character 'x'"},
      {nullptr, "solved", "FAILED: no stored solution to replay"},
  };
  for (const auto& c : cases) {
    const QByteArray stored = c.stored ? "; solution: " + QByteArray(c.stored) + "\n" : "";
    const QString level = Write("ferry.txt", "; title: Ferry\n" + stored + ferryBoard);
    for (const bool replay : {false, true}) {
      const Outcome outcome =
          RunTool(replay ? QStringList{"verify", "--replay", level} : QStringList{"verify", level});
      const QByteArray verdict = replay ? c.replayed : c.solved;
      const QList<QByteArray> lines = outcome.out.split('\n');
      ASSERT_GE(lines.size(), 3) << outcome.out.toStdString();
      EXPECT_TRUE(lines[1].contains("  " + verdict)) << lines[1].toStdString();
      const bool good = verdict == "solved" || verdict == "replayed";
      EXPECT_EQ(outcome.exitCode, good ? 0 : 1) << outcome.out.toStdString();
      if (good) {
        // The figures of the stored solution, or of the solver's: 4 presses, 1 push, and the
        // score 4 + 2 * 1 + 5 * 1 block + 3 * 1 kind (water).
        EXPECT_EQ(lines[1].simplified().split(' ').mid(3, 3).join(' '),
                  replay ? c.replayedFigures : "4 1 14")
            << lines[1].toStdString();
      }
    }
  }
}

// Cells of a corridor that winds through rows 1, 3, ..., 13 of the board, from one side to the
// other and joined at alternating ends: 104 cells.
std::vector<std::pair<int, int>> Winding() {
  std::vector<std::pair<int, int>> path;
  for (int row = 0; row < 7; ++row) {
    const int y = 1 + 2 * row;
    for (int i = 0; i < 14; ++i) path.emplace_back(row % 2 == 0 ? 1 + i : 14 - i, y);
    if (row < 6) path.emplace_back(row % 2 == 0 ? 14 : 1, y + 1);
  }
  return path;
}

// A level whose shortest solution walks `presses` cells of the winding corridor to the exit.
// With `crumble`, the first cell is crumbling floor: stepping back off it loses the level after
// two presses. Its score is its presses, 3 more with the crumbling floor.
QByteArray WindingLevel(int presses, bool crumble, bool hint = true) {
  const std::vector<std::pair<int, int>> path = Winding();
  std::vector<QByteArray> rows(16, QByteArray(16, '#'));
  std::string moves;
  for (int i = 0; i <= presses; ++i) {
    const auto [x, y] = path[static_cast<std::size_t>(i)];
    rows[static_cast<std::size_t>(y)][x] = i == 0 ? '@' : i == presses ? 'E' : '.';
    if (i == 0) continue;
    const auto [px, py] = path[static_cast<std::size_t>(i) - 1];
    moves += x > px ? 'r' : x < px ? 'l' : y > py ? 'd' : 'u';
  }
  if (crumble) rows[1][2] = 'C';
  QByteArray text = "; title: Winding " + QByteArray::number(presses) + "\n";
  if (hint) text += "; hint: Follow the corridor.\n";
  text += "; solution: " + QByteArray::fromStdString(moves) + "\n";
  for (const QByteArray& row : rows) text += row + "\n";
  return text;
}

// The presses of each level of a set of 48 that keeps every rule. Set 1 need not be in order;
// sets 2 and 3 are; in set 4 every level has crumbling floor, takes 60 presses or more, and four
// take 100 or more.
std::vector<int> GoodSetPresses() {
  std::vector<int> presses;
  for (int i = 0; i < 12; ++i) presses.push_back(30 - i);
  for (int i = 0; i < 24; ++i) presses.push_back(10 + 2 * i);
  for (const int p : {60, 62, 64, 66, 70, 75, 80, 90, 100, 101, 102, 103}) presses.push_back(p);
  return presses;
}

class LevelSetRules : public DesignCommands {
 protected:
  // Writes the good set into `name`/, with `change` applied to the level texts first.
  QString WriteSet(const QString& name,
                   const std::function<void(std::vector<QByteArray>&)>& change = {}) {
    const std::vector<int> presses = GoodSetPresses();
    std::vector<QByteArray> texts;
    for (std::size_t i = 0; i < presses.size(); ++i) {
      texts.push_back(WindingLevel(presses[i], i >= 36));
    }
    if (change) change(texts);
    EXPECT_TRUE(QDir().mkpath(Path(name)));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].isEmpty()) continue;  // a level left out
      Write(name + QStringLiteral("/%1-winding.txt").arg(i + 1, 2, 10, QLatin1Char('0')), texts[i]);
    }
    return Path(name);
  }
};

TEST_F(LevelSetRules, ANumberedSetThatKeepsEveryRulePasses) {
  const QString set = WriteSet("good");
  const Outcome solved = RunTool({"verify", set});
  EXPECT_EQ(solved.exitCode, 0) << solved.out.toStdString();
  EXPECT_TRUE(solved.out.endsWith("\n48 of 48 levels solved\nset " + set.toUtf8() +
                                  ": keeps its rules: 48 levels; set 4 has 12 of 12 levels, 4 "
                                  "of 100 presses or more\n"))
      << solved.out.toStdString();
  // Replaying searches nothing, and says so.
  const Outcome replayed = RunTool({"verify", "--replay", set});
  EXPECT_EQ(replayed.exitCode, 0) << replayed.out.toStdString();
  EXPECT_TRUE(replayed.out.endsWith("\n48 of 48 levels replayed\nset " + set.toUtf8() +
                                    ": keeps its rules: 48 levels; set 4 has 12 of 12 levels, 4 "
                                    "of 100 presses or more, lost states not searched\n"))
      << replayed.out.toStdString();
}

TEST_F(LevelSetRules, EachBrokenRuleIsNamed) {
  using Texts = std::vector<QByteArray>;
  const struct {
    const char* name;
    std::function<void(Texts&)> change;
    const char* rule;
  } cases[] = {
      {"order", [](Texts& t) { std::swap(t[14], t[15]); },
       "set 2: %1/15-winding.txt (score 16) comes before %1/16-winding.txt (score 14); a set goes "
       "in order of the score"},
      {"short", [](Texts& t) { t[36] = WindingLevel(50, true); },
       "set 4: %1/37-winding.txt needs only 50 presses; every level of the set needs at least 60"},
      {"long", [](Texts& t) { t[44] = WindingLevel(99, true); },
       "set 4: 3 of its levels need 100 presses or more; at least 4 must"},
      {"lost", [](Texts& t) { t[36] = WindingLevel(60, false); },
       "set 4: %1/37-winding.txt can still be won from every state within its first 10 presses; "
       "each level of the set has one that is lost"},
      {"hint", [](Texts& t) { t[19] = WindingLevel(24, false, false); },
       "%1/20-winding.txt has no hint; every level of a set has both"},
      {"gap", [](Texts& t) { t[29].clear(); },
       "%1/31-winding.txt is numbered 31 where 30 comes next: the numbers run from 01 without a "
       "gap or a repeat"},
  };
  for (const auto& c : cases) {
    const QString set = WriteSet(c.name, c.change);
    const Outcome outcome = RunTool({"verify", set});
    EXPECT_EQ(outcome.exitCode, 1) << c.name;
    EXPECT_TRUE(outcome.out.contains(
        "SET RULE BROKEN: " + QString(c.rule).replace("%1", set).toUtf8() + "\n"))
        << c.name << ":\n"
        << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.endsWith("\nset " + set.toUtf8() + ": breaks 1 rule\n"))
        << c.name << ":\n"
        << outcome.out.toStdString();
  }
}

TEST_F(LevelSetRules, OnlyAFolderOfNumberedTextsIsASet) {
  // A level file among the texts: no set rules, though the hints are missing.
  ASSERT_TRUE(QDir().mkpath(Path("mixed")));
  Write("mixed/01-a.txt", WindingLevel(5, false, false));
  Write("mixed/02-b.lvl", QByteArray("\x01").repeated(256));
  const Outcome outcome = RunTool({"verify", Path("mixed")});
  EXPECT_FALSE(outcome.out.contains("set ")) << outcome.out.toStdString();
  EXPECT_FALSE(outcome.out.contains("SET RULE")) << outcome.out.toStdString();
}

}  // namespace
}  // namespace velmora::test
