// Tests of velmora-level's commands for designers and players, run as the user runs them:
// texts as inputs, check, play --trace, hints, GIFs, new, verify, help and strict options.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <csignal>

#include "ToolProcess.h"
#include "velmora/LevelText.h"
#include "velmora/NewLevel.h"

namespace velmora::test {
namespace {

// A one-row level: the player, a block, water, floor and the exit, walls all round. Solved by
// pushing the block into the water and walking on: "Rrrr".
const QByteArray ferryText =
    "; title: Ferry\n"
    "; hint: Sink the block.\n"
    "#@$~.E##########\n" +
    QByteArray("################\n").repeated(15);

// Crossing the crumbling floor and coming back walls the way to the exit off for good.
const QByteArray crumbleText = "#@C.E###########\n" + QByteArray("################\n").repeated(15);

// The exit is walled in: no key presses ever win.
const QByteArray walledText = "#@..#E##########\n" + QByteArray("################\n").repeated(15);

// Fixture for the tests below. GoogleTest builds a new object for each test, so each starts with
// its own temporary folder holding only ferry.txt and the ferry.lvl packed from it, and no test
// sees another's files. QTemporaryDir deletes the folder with the fixture.
class LevelCommands : public testing::Test {
 protected:
  // The level file is made by running the tool's own pack, so a broken pack stops each of these
  // tests here: a fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    WriteBytes(Path("ferry.txt"), ferryText);
    ASSERT_EQ(RunTool({"pack", Path("ferry.txt"), Path("ferry.lvl")}).exitCode, 0);
  }
  QString Path(const QString& name) const { return folder.filePath(name); }
  QTemporaryDir folder;
};

// Compares a run on ferry.txt with the same run on ferry.lvl, packed from it in SetUp, so neither
// way of reading may lose or change part of the board.
TEST_F(LevelCommands, EveryCommandReadsLevelTextsAsWellAsFiles) {
  const Outcome fromText = RunTool({"solve", Path("ferry.txt")});
  EXPECT_EQ(fromText.exitCode, 0) << fromText.Err();
  EXPECT_EQ(fromText.out, RunTool({"solve", Path("ferry.lvl")}).out);
  // In "Rrrr" the capital marks the one push: the block goes from (2, 0) into the water at (3, 0),
  // and three steps then lead over the filled cell to the exit at (5, 0).
  EXPECT_TRUE(fromText.out.startsWith("solution: Rrrr\nlength: 4\n")) << fromText.out.toStdString();

  // Renders under separate names and compares byte for byte, so nothing of the input's name or
  // kind may get into a picture.
  for (const char* format : {"png", "gif"}) {
    const QString fromTextPicture = Path(QStringLiteral("text.") + format);
    const QString fromFilePicture = Path(QStringLiteral("file.") + format);
    ASSERT_EQ(RunTool({"render", Path("ferry.txt"), fromTextPicture}).exitCode, 0);
    ASSERT_EQ(RunTool({"render", Path("ferry.lvl"), fromFilePicture}).exitCode, 0);
    EXPECT_EQ(ReadBytes(fromTextPicture), ReadBytes(fromFilePicture)) << format;
  }
  // Any name is read as a text with --text, standard input too.
  const Outcome piped = RunTool({"play", "--text", "-", "Rrrr", "--json"}, ferryText);
  EXPECT_EQ(piped.exitCode, 0) << piped.Err();
  EXPECT_TRUE(piped.out.contains("\"wins\":1")) << piped.out.toStdString();
}

TEST_F(LevelCommands, LevelFileHoldingATextIsReadAsALevelFileWithAWarning) {
  // Without the .txt ending the name counts as that of a level file. The text is 15 + 24 + 16 * 17
  // = 311 bytes long, more than the 256 a level needs, so the too-short error does not apply and
  // the warning has to come from looking at the contents.
  WriteBytes(Path("ferry"), ferryText);
  const Outcome outcome = RunTool({"solve", Path("ferry")});
  EXPECT_NE(outcome.Err().find("velmora-level: warning: level file '" +
                               Path("ferry").toStdString() + "' looks like a level text"),
            std::string::npos)
      << outcome.Err();
  EXPECT_NE(outcome.Err().find("velmora-level pack"), std::string::npos) << outcome.Err();
  EXPECT_EQ(RunTool({"solve", "--text", Path("ferry")}).exitCode, 0);
}

// The exit status is that of the worst input: 0 without findings, 1 with warnings, 2 when an input
// cannot be read. A missing file does not keep the levels after it from being checked.
TEST_F(LevelCommands, CheckPrintsFindingsLikeACompilerWithExitStatusByTheWorst) {
  // Findings give column, then row, both from 0. The last line is row 15, after the first row and
  // 14 of floor, so its '@' in column 2 is reported as 2,15 and its '&' as 7,15. The first '@' in
  // reading order, at (1, 0), is the one that counts.
  WriteBytes(Path("two.txt"), "#@..E...........\n" + QByteArray("................\n").repeated(14) +
                                  "..@....&........\n");
  WriteBytes(Path("none.txt"), QByteArray("................\n").repeated(16));
  WriteBytes(Path("walled.txt"), walledText);
  // In the case with two levels, ferry.lvl adds no line of its own, so a clean level stays silent
  // also beside one with findings.
  const struct {
    QStringList levels;
    int status;
    QStringList lines;  // each the start of one output line, in order
  } cases[] = {
      {{Path("ferry.txt")}, 0, {}},
      {{Path("two.txt")},
       1,
       {Path("two.txt") + ":2,15: warning: a second player: an obstacle like a wall, since the "
                          "figure starts at (1, 0)",
        Path("two.txt") + ":7,15: warning: Player on crumbling floor where the game does not "
                          "look for the figure"}},
      {{Path("none.txt"), Path("ferry.lvl")},
       1,
       {Path("none.txt") + ": warning: no player: the game starts the figure at (0, 0)",
        Path("none.txt") + ": warning: no exit"}},
      {{Path("walled.txt")},
       1,
       {Path("walled.txt") + ":5,0: warning: the exit can never be reached"}},
      {{Path("missing.txt"), Path("two.txt")},
       2,
       {Path("two.txt") + ":2,15: warning:", Path("two.txt") + ":7,15: warning:"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunTool(QStringList{"check"} + c.levels);
    EXPECT_EQ(outcome.exitCode, c.status) << c.levels.join(' ').toStdString() << outcome.Err();
    const QList<QByteArray> lines = outcome.out.split('\n');
    // Output ending in a newline splits into one piece more than it has lines, the last one empty;
    // empty output gives that single piece, which suits the case without findings. The check is
    // fatal because the loop below indexes lines by the expected count.
    ASSERT_EQ(lines.size(), c.lines.size() + 1) << outcome.out.toStdString();
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
      EXPECT_TRUE(lines[i].startsWith(c.lines[i].toUtf8())) << lines[i].toStdString();
    }
  }
}

// Each press gives one numbered line with the key, what it did and where the player then stands.
// Keys come back in the output's own case: the U typed here is printed as u because it pushed
// nothing.
TEST_F(LevelCommands, PlayTraceTellsWhatEachKeyDidAndWhichWon) {
  const Outcome outcome = RunTool({"play", Path("ferry.txt"), "RUrrr", "--trace"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  const QList<QByteArray> lines = outcome.out.split('\n');
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0], "; 1 R: sank a block in the water at (3, 0); player at (2, 0)");
  EXPECT_EQ(lines[1], "; 2 u: bumped into the edge of the board; player at (2, 0)");
  EXPECT_EQ(lines[2], "; 3 r: walked; player at (3, 0)");
  // The winning press leaves the player at (4, 0), beside the exit at (5, 0), not on it.
  EXPECT_EQ(lines[4], "; 5 r: won: the win message is shown; player at (4, 0)");
  // Still a level text that pack reads, with the figures after the board.
  EXPECT_TRUE(outcome.out.endsWith("; player: 4 0\n; redraws: 5\n; wins: 1\n"))
      << outcome.out.toStdString();
}

// Small boards that each bring out one kind of message. No press here counts as a push, so the
// keys are printed in lower case though most are typed as capitals.
TEST_F(LevelCommands, PlayTraceNamesRidesSealsAndCrumbling) {
  // The player at (1, 0) rides the arrows at (2, 0) and (3, 0) to (4, 0). From there the block at
  // (5, 0) is to the right, the arrows pointing against the player are to the left, and the hidden
  // wall at (4, 1) is below, so the other three presses are made from the same cell.
  WriteBytes(Path("ride.txt"), "#@>>.SE#########\n####H###########\n" +
                                   QByteArray("################\n").repeated(14));
  const Outcome outcome = RunTool({"play", Path("ride.txt"), "RrLD", "--trace"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  const QList<QByteArray> lines = outcome.out.split('\n');
  EXPECT_EQ(lines[0], "; 1 r: rode 2 arrows; player at (4, 0)");
  EXPECT_EQ(lines[1], "; 2 r: sealed the block at (5, 0); player at (4, 0)");
  EXPECT_TRUE(lines[2].startsWith("; 3 l: refused: the arrows from (3, 0)"))
      << lines[2].toStdString();
  EXPECT_EQ(lines[3], "; 4 d: uncovered a hidden wall at (4, 1); player at (4, 0)");

  WriteBytes(Path("ghost.txt"),
             "#@G.E###########\n" + QByteArray("################\n").repeated(15));
  const Outcome ghost = RunTool({"play", Path("ghost.txt"), "R", "--trace"});
  EXPECT_TRUE(ghost.out.startsWith("; 1 r: passed through a ghost block; player at (2, 0)\n"))
      << ghost.out.toStdString();

  // The floor at (2, 0) holds while the player stands on it and turns into a wall when the player
  // leaves, so the second line names the cell left behind.
  WriteBytes(Path("crumble.txt"), crumbleText);
  const Outcome crumbled = RunTool({"play", Path("crumble.txt"), "RL", "--trace"});
  const QList<QByteArray> steps = crumbled.out.split('\n');
  EXPECT_EQ(steps[0], "; 1 r: stepped onto crumbling floor; player at (2, 0)");
  EXPECT_EQ(steps[1], "; 2 l: crumbled the floor at (2, 0) into a wall; player at (1, 0)");
}

// The second spelling has each letter in the opposite case to the result, so the capitals cannot
// simply be copied from the input; they must come from playing the moves. The third shows that
// spaces between moves are skipped.
TEST_F(LevelCommands, MoveInputTakesEitherCaseAndOutputsMarkPushesWithCapitals) {
  for (const char* moves : {"Rrrr", "rRRR", "r r r r"}) {
    const Outcome outcome = RunTool({"play", Path("ferry.lvl"), moves, "--json", "--trace"});
    EXPECT_TRUE(outcome.out.contains("\"wins\":1")) << moves;
    EXPECT_TRUE(outcome.out.contains("\"moves\":\"Rrrr\"")) << outcome.out.toStdString();
  }
}

TEST_F(LevelCommands, RenderGifHasAFramePerKeyPressOrPerRedraw) {
  // Renders the solved level to play.gif with the given options and returns the number of frames
  // and the size of the last one. Each call writes over the picture of the call before, so render
  // must replace an existing output without --force, unlike new and unpack.
  const auto frames = [this](const QStringList& options) {
    const Outcome outcome = RunTool(
        QStringList{"render", Path("ferry.txt"), Path("play.gif"), "--moves", "Rrrr"} + options);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.Err();
    QImageReader reader(Path("play.gif"));
    EXPECT_EQ(reader.format(), "gif");
    int count = 0;
    QSize size;
    // read returns false once no frame is left, which ends the loop; count goes up only after a
    // frame was read.
    for (QImage frame; reader.read(&frame); ++count) size = frame.size();
    return std::pair{count, size};
  };
  // Four key presses; the winning one changes nothing and only holds the frame before it.
  EXPECT_EQ(frames({}), std::pair(4, QSize(256, 256)));
  // At scale 1 the 16 cells of a side take 256 pixels, 16 each, so scale 2 gives 512. Delay and
  // loop count must not change the number of frames.
  EXPECT_EQ(frames({"--scale", "2", "--delay", "100", "--loops", "1"}),
            std::pair(4, QSize(512, 512)));
  // A push redraws twice (the push, then the step), walking once.
  EXPECT_EQ(frames({"--every-redraw"}).first, 5);

  // A delay out of range is an error that names the option and the value, with status 2, and is
  // not moved to the nearest valid one; the 100 used above is accepted.
  const Outcome bad = RunTool({"render", Path("ferry.txt"), Path("x.gif"), "--delay", "5"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.Err().find("--delay '5' is not valid"), std::string::npos) << bad.Err();
}

// A position that can still be won gives status 0, the next key and the presses left; one that
// cannot gives status 1, so scripts can tell it from the status 2 of a wrong call.
TEST_F(LevelCommands, HintGivesTheNextKeyOrSaysThereIsNoWin) {
  WriteBytes(Path("crumble.txt"), crumbleText);
  // On the crumbling level the exit is three steps away: 3 presses remain at the start and 2 after
  // R. After RL the floor at (2, 0) is a wall and nothing leads to the exit. An empty moves list
  // leaves the argument out altogether.
  const struct {
    QString level;
    QStringList moves;
    int status;
    const char* out;
  } cases[] = {
      {Path("ferry.txt"), {}, 0, "next: R\nremaining: 4\n"},
      {Path("ferry.txt"), {"R"}, 0, "next: r\nremaining: 3\n"},
      {Path("crumble.txt"), {}, 0, "next: r\nremaining: 3\n"},
      {Path("crumble.txt"), {"R"}, 0, "next: r\nremaining: 2\n"},
      {Path("crumble.txt"), {"RL"}, 1, "no win from here: press R to restart\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunTool(QStringList{"hint", c.level} + c.moves);
    EXPECT_EQ(outcome.exitCode, c.status) << outcome.Err();
    EXPECT_EQ(outcome.out, c.out) << c.moves.join(' ').toStdString();
  }
}

// Along a shortest solution, each hint has one press fewer to go, also where the figure stands
// on crumbling floor, where the game's start-up could not put it.
TEST_F(LevelCommands, HintsFollowAShortestSolutionAlsoOnCrumblingFloor) {
  WriteBytes(Path("crumble.txt"), crumbleText);
  for (const QString& level :
       {Path("crumble.txt"), QStringLiteral(VELMORA_LEVELS_DIR "/05-crumbling-path.txt"),
        QStringLiteral(VELMORA_LEVELS_DIR "/10-no-way-back.txt")}) {
    const Outcome solved = RunTool({"solve", level});
    ASSERT_EQ(solved.exitCode, 0) << solved.Err();
    // Skips the 10 characters of "solution: " to leave the moves alone.
    const QString solution = QString::fromUtf8(solved.out.split('\n')[0].mid(10));
    // Asks for a hint after each proper prefix of the solution. For three moves the counts must be
    // 3, 2 and 1; the full solution is never passed, as the level is then won. At i = 0 the moves
    // argument is present but empty and must mean the start. Only the count is compared, since
    // another shortest solution may begin with a different key.
    for (qsizetype i = 0; i < solution.size(); ++i) {
      const Outcome hint = RunTool({"hint", level, solution.left(i)});
      EXPECT_EQ(hint.exitCode, 0) << hint.Err();
      EXPECT_TRUE(hint.out.endsWith("remaining: " + QByteArray::number(solution.size() - i) + "\n"))
          << level.toStdString() << " after " << solution.left(i).toStdString() << ": "
          << hint.out.toStdString();
    }
  }
}

// Checks the new text in three ways: its opening lines, the board it parses to, and the tool's own
// solve and check, which must find a solution and nothing to warn about.
TEST_F(LevelCommands, NewWritesASolvableRoomAndNeverReplacesAText) {
  const Outcome made = RunTool({"new", Path("room.txt"), "--title", "My Room", "--hint", "Go."});
  ASSERT_EQ(made.exitCode, 0) << made.Err();
  const QByteArray text = ReadBytes(Path("room.txt"));
  EXPECT_TRUE(text.startsWith("; title: My Room\n; hint: Go.\n################\n"))
      << text.toStdString();
  // The room the editor's New makes too.
  EXPECT_EQ(ParseLevelText(text.toStdString()), NewLevelBoard()) << text.toStdString();
  EXPECT_EQ(RunTool({"solve", Path("room.txt")}).exitCode, 0);
  EXPECT_EQ(RunTool({"check", Path("room.txt")}).exitCode, 0);

  // A second run without --force must fail and leave the bytes as they were, so a text edited
  // since it was made is not lost.
  const Outcome again = RunTool({"new", Path("room.txt")});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.Err().find("give --force"), std::string::npos) << again.Err();
  EXPECT_EQ(ReadBytes(Path("room.txt")), text);
}

// Titles and hints are text, checked as the level text reader checks comments: what it would
// refuse is refused here, with the option and the character, and nothing is written.
TEST_F(LevelCommands, TitlesAndHintsAreRefusedWhereTheReaderWouldRefuseThem) {
  const struct {
    QStringList arguments;  // then the output's name
    const char* says;
  } runs[] = {
      {{"new", "--title", QString(QChar(0xFEFF))},
       "new: --title: character 1: found a byte order mark (U+FEFF) in the title"},
      {{"new", "--title",
        "a\x01"
        "b"},
       "new: --title: character 2: found control character U+0001 in the title"},
      {{"new", "--hint", "go\rright"},
       "new: --hint: character 3: found a carriage return in the hint"},
      {{"new", "--hint", "first\nthen \x1B[1m"},
       "new: --hint: line 2, character 6: found control character U+001B in the hint"},
      {{"unpack", "--title", "x\x7F", Path("ferry.lvl")},
       "unpack: --title: character 2: found control character U+007F in the title"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    const Outcome outcome = RunTool(QStringList(run.arguments) << Path("out.txt"));
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.Err().find(run.says), std::string::npos) << outcome.Err();
    EXPECT_FALSE(QFile::exists(Path("out.txt")));
    // Clears a file that should not be there, so that one failure does not spread: new also
    // refuses an existing output with status 2, and the next runs would then fail for that reason
    // instead.
    QFile::remove(Path("out.txt"));
  }
  // A byte that is not UTF-8 cannot be passed through QProcess's UTF-16 arguments: through sh.
  QProcess shell;
  // With sh -c the arguments after the script become $0, here the tool, and $1, the output. The
  // C++ literal hands printf the octal escape \377, the byte 0xFF, which occurs nowhere in UTF-8.
  shell.start("sh", {"-c", "\"$0\" new --title \"$(printf 'a\\377b')\" \"$1\"", VELMORA_LEVEL_PATH,
                     Path("out.txt")});
  ASSERT_TRUE(shell.waitForFinished(30000));
  EXPECT_EQ(shell.exitCode(), 2);
  EXPECT_NE(shell.readAllStandardError().indexOf(
                "new: --title: character 2: byte 0xFF is not UTF-8; expected UTF-8 text"),
            -1);
  EXPECT_FALSE(QFile::exists(Path("out.txt")));
  // Several lines, tabs and any visible characters are fine.
  const Outcome lines = RunTool({"new", "--title", QString::fromUtf8("Zwei\tR\u00e4ume"), "--hint",
                                 "left,\r\nthen right", "--", "-"});
  // The hint's "\r\n" counts as one line end and gives two hint lines, while the lone carriage
  // return above is refused. After "--" the "-" is the output's name and stands for standard
  // output.
  ASSERT_EQ(lines.exitCode, 0) << lines.Err();
  EXPECT_TRUE(lines.out.startsWith(
      QString::fromUtf8("; title: Zwei\tR\u00e4ume\n; hint: left,\n; hint: then right\n").toUtf8()))
      << lines.out.toStdString();
}

// 1024 threads need 8 GiB of stacks, which an address-space limit of 1 GiB refuses part way: the
// message says what could not be started and how many were.
TEST_F(LevelCommands, ThreadsThatCannotBeStartedAreCountedInTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit in an address-space limit";
#endif
  // The limit has to fall on the tool alone. Set in the test's own process, the hard limit would
  // stay in force for the tests after this one, since lowering it cannot be undone without
  // privileges.
  const Outcome outcome = RunTool(
      {"solve", VELMORA_LEVELS_DIR "/26-cinder-ford.txt", "--threads", "1024", "--memory", "256M"},
      {}, [] {
        const rlimit limit{std::uint64_t{1} << 30, std::uint64_t{1} << 30};
        setrlimit(RLIMIT_AS, &limit);
      });
  EXPECT_EQ(outcome.exitCode, 2);
  const std::string message = outcome.Err();
  // The message is checked in two pieces because the number between them, the threads that did
  // start, depends on how much address space the process already uses.
  EXPECT_NE(message.find("velmora-level: the search could not start its threads: only "),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(" of 1024 could be started: Resource temporarily unavailable"),
            std::string::npos)
      << message;
}

// The text begins with a comment that a level file has no part in, so a silent replacement would
// lose it for good. The bytes are compared after the refusal, and again after --force to show that
// the file really was replaced.
TEST_F(LevelCommands, UnpackNeverReplacesAHandWrittenTextWithoutForce) {
  const QByteArray handWritten = "; my notes\n" + ferryText;
  WriteBytes(Path("hand.txt"), handWritten);
  const Outcome refused = RunTool({"unpack", Path("ferry.lvl"), Path("hand.txt")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.Err().find("exists and may hold a hand-written text; give --force"),
            std::string::npos)
      << refused.Err();
  EXPECT_EQ(ReadBytes(Path("hand.txt")), handWritten);
  EXPECT_EQ(RunTool({"unpack", "--force", Path("ferry.lvl"), Path("hand.txt")}).exitCode, 0);
  EXPECT_NE(ReadBytes(Path("hand.txt")), handWritten);
  // Unpacking a text writes it again with its title, hint and comments.
  const Outcome kept = RunTool({"unpack", Path("ferry.txt")});
  EXPECT_TRUE(kept.out.startsWith("; title: Ferry\n; hint: Sink the block.\n#@$~"))
      << kept.out.toStdString();
}

TEST_F(LevelCommands, VerifyPrintsATableAndFailsOnAnyLevelWithoutASolution) {
  ASSERT_TRUE(QDir().mkdir(Path("good")));
  WriteBytes(Path("good/01-ferry.txt"), ferryText);
  ASSERT_TRUE(QFile::copy(Path("ferry.lvl"), Path("good/02-ferry.lvl")));
  const Outcome good = RunTool({"verify", Path("good")});
  EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
  const QList<QByteArray> lines = good.out.split('\n');
  // Five pieces: the heading, one line for each of the two levels, the summary, and the empty
  // piece after the last newline.
  ASSERT_EQ(lines.size(), 5) << good.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("LEVEL")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("Ferry") && lines[1].contains(" 4 ") && lines[1].endsWith("solved"))
      << lines[1].toStdString();
  EXPECT_EQ(lines[3], "2 of 2 levels solved");

  WriteBytes(Path("walled.txt"), walledText);
  // A folder and single files can be mixed. The missing file counts as a level that was not
  // solved, which makes 2 of 4, and does not end the run; the status is 1, where check gives 2 for
  // a file it cannot read.
  const Outcome bad = RunTool({"verify", Path("good"), Path("walled.txt"), Path("missing.lvl")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.out.contains("NO SOLUTION: the exit at (5, 0) can never be reached"))
      << bad.out.toStdString();
  EXPECT_TRUE(
      bad.out.contains("ERROR: level file '" + Path("missing.lvl").toUtf8() + "' does not exist"))
      << bad.out.toStdString();
  EXPECT_TRUE(bad.out.endsWith("2 of 4 levels solved\n")) << bad.out.toStdString();
}

// The URL alphabet has '-' and '_' in place of '+' and '/', and the '=' at the end is dropped. The
// expected text is built from ferry.lvl, so the link made from ferry.txt also shows that a text is
// packed to the same bytes first.
TEST_F(LevelCommands, LinkCarriesTheLevelFileInUnpaddedBase64urlAfterThePage) {
  const QByteArray level =
      ReadBytes(Path("ferry.lvl"))
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  const Outcome installed = RunTool({"link", Path("ferry.txt")});
  EXPECT_EQ(installed.exitCode, 0) << installed.Err();
  EXPECT_EQ(installed.out, "file://" VELMORA_WEB_INDEX "#level=" + level + "\n");
  // An address given with --base is used as it stands, its final slash included, and only
  // "#level=" and the data are added.
  const Outcome hosted =
      RunTool({"link", Path("ferry.lvl"), "--base", "https://example.org/velmora/"});
  EXPECT_EQ(hosted.exitCode, 0) << hosted.Err();
  EXPECT_EQ(hosted.out, "https://example.org/velmora/#level=" + level + "\n");

  WriteBytes(Path("short.lvl"), "abc");
  // The errors are compared whole, newline included, so no second message may follow. Nothing may
  // reach standard output either, where a script would take it for a link.
  const struct {
    QStringList arguments;
    QByteArray error;
  } refused[] = {
      {{"link", Path("ferry.lvl"), "--base", "https://example.org/#top"},
       "velmora-level: link: --base: the address 'https://example.org/#top' has a fragment "
       "('#...') already; the level goes into the fragment\n"},
      {{"link", Path("short.lvl")},
       "velmora-level: level file '" + Path("short.lvl").toUtf8() +
           "' holds 3 bytes; a level needs 256\n"},
      {{"link"},
       "velmora-level: link: expected 1 arguments, got 0 (see velmora-level link "
       "--help)\n"},
  };
  for (const auto& c : refused) {
    const Outcome outcome = RunTool(c.arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.error.toStdString();
    EXPECT_EQ(outcome.err, c.error);
    EXPECT_TRUE(outcome.out.isEmpty());
  }
}

TEST_F(LevelCommands, EveryCommandHasHelpThatNamesTheManPageAndTheDoubleDash) {
  // The commands are listed by hand, so a new one is covered only once its name is added here.
  for (const char* command : {"check", "generate", "hint", "link", "new", "pack", "play", "rate",
                              "render", "solve", "unpack", "verify"}) {
    for (const char* help : {"--help", "--help-all"}) {
      const Outcome outcome = RunTool({command, help});
      EXPECT_EQ(outcome.exitCode, 0) << command << " " << help << ": " << outcome.Err();
      EXPECT_TRUE(outcome.out.startsWith(QByteArray("Usage: velmora-level ") + command))
          << outcome.out.toStdString();
      EXPECT_TRUE(outcome.out.contains("man velmora-level")) << command;
      EXPECT_TRUE(outcome.out.contains("goes after '--'")) << command;
      EXPECT_FALSE(outcome.out.contains("docs/")) << command << ": names a source path";
    }
  }
  const Outcome version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "velmora-level " VELMORA_VERSION "\n");
  EXPECT_TRUE(RunTool({"--help"}).out.contains("man velmora-level"));
}

TEST_F(LevelCommands, WholeNumbersAreDigitsOnly) {
  // Each value breaks the rule in its own way: spaces, signs, a hexadecimal prefix, a fraction,
  // nothing at all, and a number of 20 digits above the 64-bit maximum of 18446744073709551615.
  // Common C conversions would skip the leading space and take the signs, so the digits have to be
  // checked separately.
  for (const char* number : {" 5", "+5", "5 ", "0x5", "-1", "5.0", "", "99999999999999999999"}) {
    const Outcome outcome = RunTool({"solve", Path("ferry.lvl"), "--max-states", number});
    EXPECT_EQ(outcome.exitCode, 2) << "'" << number << "'";
    EXPECT_NE(outcome.Err().find("expected a whole number from 1 to"), std::string::npos)
        << outcome.Err();
  }
  EXPECT_EQ(RunTool({"solve", Path("ferry.lvl"), "--max-states", "0500"}).exitCode, 0);
}

// A kill at any moment must leave no temporary file: so no name in the output's folder but the
// output itself may ever be written to (inotify shows writes to an unnamed temporary file under
// a made-up "#inode" name that never appears in the folder).
TEST_F(LevelCommands, NoNamedTemporaryFileIsEverWrittenBesideTheOutput) {
  // The outputs get a folder of their own so that the watch does not report the fixture's files.
  // old.lvl is written before the watch is added, so that write is not recorded either.
  ASSERT_TRUE(QDir().mkdir(Path("out")));
  WriteBytes(Path("out/old.lvl"), "old");
  // Non-blocking, so that the read loop below ends with an error once the queue is empty; a
  // blocking read would wait forever for another event.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(Path("out")).constData(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE),
            0);
  // One run replaces an existing file, one makes a new one, and one writes a picture in place of a
  // level.
  for (const QStringList& run : {QStringList{"pack", Path("ferry.txt"), Path("out/old.lvl")},
                                 QStringList{"pack", Path("ferry.txt"), Path("out/new.lvl")},
                                 QStringList{"render", Path("ferry.txt"), Path("out/new.png")}}) {
    ASSERT_EQ(RunTool(run).exitCode, 0) << run.join(' ').toStdString();
  }
  // The kernel fills the buffer with whole events one after another, so it must be aligned for the
  // event structure through which it is read.
  alignas(inotify_event) char buffer[8192];
  QStringList created, written;
  for (ssize_t got = 0; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // The name is padded with zero bytes, and len counts the padding, so the text is read up to
      // the first zero while the step to the next event uses the full len. An event without a name
      // has len 0.
      const QString name = event->len > 0 ? QString::fromLocal8Bit(event->name) : QString();
      if (event->mask & IN_CREATE) created << name;
      if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) written << name;
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  // A temporary file opened by name shows up first as created and then as written, so it is in
  // both lists and fails. A finished file linked into the folder is only created under its name,
  // as its writes came before it had one.
  for (const QString& name : written) {
    EXPECT_FALSE(created.contains(name)) << "written under the name " << name.toStdString();
  }
  EXPECT_EQ(Listing(Path("out")), (QStringList{"new.lvl", "new.png", "old.lvl"}));
}

// Writing stops past 100 bytes, as on a full disk.
void LimitFileSizeTo100Bytes() {
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error instead, which the tool can report as it would a full
  // disk. Both the ignored signal and the limit outlast an exec.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// The libraries that write pictures may print messages of their own. Exactly one newline in the
// error output means that none of them came through beside the tool's message.
TEST_F(LevelCommands, FullDiskGivesOneMessageOfTheToolsOwn) {
  for (const char* name : {"out.png", "out.gif"}) {
    const Outcome outcome = RunTool({"render", Path("ferry.lvl"), Path(name), "--scale", "4"}, {},
                                    LimitFileSizeTo100Bytes);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.Err();
    EXPECT_TRUE(outcome.err.startsWith("velmora-level: cannot write '")) << outcome.Err();
    EXPECT_FALSE(outcome.err.contains("libpng")) << outcome.Err();
  }
}

}  // namespace
}  // namespace velmora::test

// The application object is made before any test uses Qt. It keeps a reference to argc, which
// stays valid because argc lives as long as main. InitGoogleTest takes its own flags out of the
// arguments, and the result of RUN_ALL_TESTS must be returned, or failures would not show in the
// exit status.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
