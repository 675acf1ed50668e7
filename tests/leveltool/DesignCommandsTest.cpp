// Tests of velmora-level's commands for designing level sets, run as the user runs them: rate,
// generate, and verify's stored solutions and set rules.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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
            crumble.toUtf8() + " 6 3 0 0 4 25.0% 2 3 touched Exit CrumblingFloor");
  EXPECT_EQ(lines[2].simplified(), herring.toUtf8() +
                                       " 3 3 0 0 7 0.0% never 4 touched Exit; red herrings "
                                       "GhostBlock; decoration Socket");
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

}  // namespace
}  // namespace velmora::test
