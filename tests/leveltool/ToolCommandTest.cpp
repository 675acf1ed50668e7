// Tests of velmora-level pack, unpack, render and play --output, run as the user runs them.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include "ToolProcess.h"
#include "velmora/LevelText.h"
#include "velmora/TileSheet.h"

namespace velmora::test {
namespace {

// Runs the level tool as a child process against files in a temporary folder, then checks exit
// status, messages and the bytes left on disk. Each test writes its inputs with WriteBytes, starts
// the tool through RunTool and compares what came back with levels and texts built here or by the
// library. Success is status 0 and a refusal or lost output is status 2, so tests of failures also
// check that old files kept their content. Several tests hand RunTool a function that changes the
// child's limits or descriptors before the tool starts.
QByteArray EveryValueLevel() {
  QByteArray bytes(cellCount, '\0');
  for (int k = 0; k < cellCount; ++k) bytes[k] = static_cast<char>(k);
  return bytes;
}

// Copies the board's memory as it lies, so the result is the level file's content only while a
// cell takes one byte and the cells are stored without gaps, in file order.
QByteArray Bytes(const Board& board) {
  return QByteArray(reinterpret_cast<const char*>(board.cells.data()), cellCount);
}

class ToolCommand : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on to write files
  // without a valid folder.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString Path(const QString& name) const { return folder.filePath(name); }

  // GoogleTest builds a new fixture for each test, so every test starts with an empty folder, and
  // the folder is deleted with its content when the fixture goes.
  QTemporaryDir folder;
};

// Uses a level that holds each byte value from 0 to 255 once, so a value that the text form lost
// or mixed up with another would show in the packed bytes.
TEST_F(ToolCommand, EveryByteValueRoundTripsThroughUnpackAndPack) {
  const QByteArray level = EveryValueLevel();
  WriteBytes(Path("all.lvl"), level);

  // Without an output name the text goes to standard output. It is kept, to be compared with the
  // written file and fed back to pack further down.
  const Outcome printed = RunTool({"unpack", Path("all.lvl")});
  ASSERT_EQ(printed.exitCode, 0) << printed.Err();
  const Outcome written = RunTool({"unpack", Path("all.lvl"), Path("all.txt")});
  ASSERT_EQ(written.exitCode, 0) << written.Err();
  EXPECT_EQ(ReadBytes(Path("all.txt")), printed.out) << "file and standard output differ";

  const Outcome packed = RunTool({"pack", Path("all.txt"), Path("again.lvl")});
  ASSERT_EQ(packed.exitCode, 0) << packed.Err();
  EXPECT_EQ(ReadBytes(Path("again.lvl")), level);

  // The name "-" makes pack read standard input, which RunTool fills with the text printed earlier
  // and then closes, so that the tool sees the end of the input.
  const Outcome fromInput = RunTool({"pack", "-", Path("stdin.lvl")}, printed.out);
  ASSERT_EQ(fromInput.exitCode, 0) << fromInput.Err();
  EXPECT_EQ(ReadBytes(Path("stdin.lvl")), level);
}

TEST_F(ToolCommand, SingleValueLevelsRoundTripThroughTheCli) {
  // A level of one value, every 17th: each is then the first and only extra code of its level.
  for (int v = 0; v < 256; v += 17) {
    // The loop gives 0, 17, 34 and so on up to 255, which is 15 * 17: 16 levels, each filled with
    // 256 copies of its value.
    const QByteArray level(cellCount, static_cast<char>(v));
    WriteBytes(Path("one.lvl"), level);
    const Outcome text = RunTool({"unpack", Path("one.lvl")});
    ASSERT_EQ(text.exitCode, 0) << text.Err();
    const Outcome packed = RunTool({"pack", "-", Path("back.lvl")}, text.out);
    ASSERT_EQ(packed.exitCode, 0) << packed.Err();
    EXPECT_EQ(ReadBytes(Path("back.lvl")), level) << "value " << v;
  }
}

TEST_F(ToolCommand, PackRefusesTextThatCannotBeALevelBeforeReadingIt) {
  // A huge file is the wrong file, and a FIFO could block for ever: neither is read in full.
  WriteBytes(Path("huge.txt"), QByteArray((1 << 20) + 1, '.'));
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang until
  // RunTool gives up after 30 seconds and reports a failure.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.txt")).constData(), 0600), 0);
  // The file holds 1048577 bytes, one more than 1 MiB, so it is the smallest size that the message
  // can be true of.
  const Outcome huge = RunTool({"pack", Path("huge.txt"), Path("x.lvl")});
  EXPECT_EQ(huge.exitCode, 2);
  EXPECT_NE(huge.Err().find("is larger than 1 MiB"), std::string::npos) << huge.Err();
  const Outcome fifo = RunTool({"pack", Path("fifo.txt"), Path("x.lvl")});
  EXPECT_EQ(fifo.exitCode, 2);
  EXPECT_NE(fifo.Err().find("is not a regular file"), std::string::npos) << fifo.Err();
  EXPECT_FALSE(QFile::exists(Path("x.lvl")));
}

TEST_F(ToolCommand, PackNamesStandardInputInItsErrors) {
  const Outcome outcome = RunTool({"pack", "-", Path("x.lvl")}, "; short\n#...\n");
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.Err().find("velmora-level: standard input:2:5: row 1 has only 4 cells"),
            std::string::npos)
      << outcome.Err();
  EXPECT_FALSE(QFile::exists(Path("x.lvl")));
}

TEST_F(ToolCommand, UnpackReadsOnlyTheFirst256BytesAndWritesATitle) {
  // The file has 256 + 44 = 300 bytes, and the extra 44 must not make it invalid. Code 1 is
  // written as '#', so the first row after the title is 16 of them. The "-" at the end names
  // standard output.
  WriteBytes(Path("long.lvl"), QByteArray(cellCount, '\1') + QByteArray(44, '\2'));
  const Outcome text = RunTool({"unpack", "--title", "Walls", Path("long.lvl"), "-"});
  ASSERT_EQ(text.exitCode, 0) << text.Err();
  EXPECT_TRUE(text.out.startsWith("; title: Walls\n################\n")) << text.out.toStdString();
}

// Traces two pushes to the right: the player goes from 1 to 2 to 3 while the block ahead goes from
// 2 to 3 to 4, which leaves floor in cells 1 and 2. The cell with code 200 at 5 is not reached and
// must come through unchanged, in the level file as well as in the text.
TEST_F(ToolCommand, PlayPrintsTheBoardAsTextAndWritesItWithOutput) {
  Board start;
  start(1, 1) = Player;
  start(2, 1) = Block;
  start(5, 1) = static_cast<TileCode>(200);
  WriteBytes(Path("start.lvl"), Bytes(start));

  const Outcome played = RunTool({"play", Path("start.lvl"), "RR", "--output", Path("end.lvl")});
  ASSERT_EQ(played.exitCode, 0) << played.Err();

  Board expected = start;
  expected(1, 1) = Floor;
  expected(2, 1) = Floor;
  expected(3, 1) = Player;
  expected(4, 1) = Block;
  EXPECT_EQ(ReadBytes(Path("end.lvl")), Bytes(expected));

  // The whole output is a level text: the figures are comment lines after the board.
  EXPECT_EQ(ParseLevelText(played.out.toStdString()), expected) << played.out.toStdString();
  // Matches the end of the output exactly, so a figure added, dropped or moved in the tool has to
  // be changed here too.
  EXPECT_TRUE(played.out.endsWith("\n; player: 3 1\n; redraws: 4\n; wins: 0\n"))
      << played.out.toStdString();
}

TEST_F(ToolCommand, RenderDrawsWhatTheGameShowsAtScaleOneAndThree) {
  const QByteArray level = EveryValueLevel();
  WriteBytes(Path("all.lvl"), level);
  Board board;
  // Fills the board with the same bytes as the level file, so that the library's own drawing can
  // serve as the expected picture.
  std::copy(level.begin(), level.end(), reinterpret_cast<char*>(board.cells.data()));

  for (const int scale : {1, 3}) {
    const QString png = Path(QStringLiteral("all-%1.png").arg(scale));
    QStringList arguments{"render", Path("all.lvl"), png};
    // The run at scale 1 leaves the option out and so also checks that 1 is the default.
    if (scale != 1) arguments << "--scale" << QString::number(scale);
    const Outcome rendered = RunTool(arguments);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.Err();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // The board is 256 pixels wide and high at scale 1, so scale 3 must give 768 by 768.
    ASSERT_EQ(picture.size(), QSize(256 * scale, 256 * scale));
    // Both pictures are brought to one format before they are compared, because the image read
    // from the PNG may have another pixel format than the drawn one, and QImage's comparison takes
    // the format into account.
    const QImage expected = RenderBoard(board, scale).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == expected) << "scale " << scale;
  }
}

// The shim renames a FIFO over the level's name right after the tool first looks at the name.
// Reading from what was opened gets the level; opening the name a second time would find the
// FIFO and wait for a writer, until the alarm ends the run.
TEST_F(ToolCommand, ALevelIsReadFromTheFileThatItsNameOpened) {
  // Serves as the content of level.txt and as the expected output of both rounds: unpack must
  // print this same text whether it is given the level file or the text.
  const QByteArray text = QByteArray::fromStdString(FormatLevelText(Board{}));
  const struct {
    const char* name;
    QByteArray bytes;
  } levels[] = {{"level.lvl", Bytes(Board{})}, {"level.txt", text}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.name);
    const QString path = Path(level.name);
    const QString fifo = Path("swap.fifo");
    WriteBytes(path, level.bytes);
    // The FIFO has to be made anew in each round, since the shim moved the last one to the level's
    // name. The removal at the end of the loop clears it from there.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The child inherits these variables from the test process. They take effect only in programs
    // started from now on, so they are unset right after the run, before another child can start
    // with the shim loaded.
    qputenv("LD_PRELOAD", VELMORA_SWAP_SHIM);
    // The shim compares names with strcmp, so this must be the very spelling that the tool is
    // given as its argument.
    qputenv("VELMORA_SWAP_NAME", QFile::encodeName(path));
    qputenv("VELMORA_SWAP_FIFO", QFile::encodeName(fifo));
    // AddressSanitizer stops a program at startup if another library is loaded ahead of its
    // runtime, as a preloaded shim is. The check is switched off for this run only, with the
    // caller's other options kept; a build without the sanitizer ignores the variable.
    const QByteArray sanitizers = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizers + ":verify_asan_link_order=0");
    // A pending alarm survives exec, so a tool stuck on the FIFO is killed by SIGALRM after 10
    // seconds, well within RunTool's 30, and RunTool reports that it did not finish normally.
    const Outcome outcome = RunTool({"unpack", path}, {}, [] { alarm(10); });
    qunsetenv("LD_PRELOAD");
    qunsetenv("VELMORA_SWAP_NAME");
    qunsetenv("VELMORA_SWAP_FIFO");
    qputenv("ASAN_OPTIONS", sanitizers);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.Err();
    EXPECT_EQ(outcome.out, text);
    // Proves that the swap took place. If the shim were not loaded, or the names did not match,
    // the tool would read the level undisturbed and the checks above would pass without testing
    // anything.
    QFileInfo swapped(path);
    EXPECT_FALSE(swapped.isFile()) << "the shim did not rename the FIFO over the level";
    QFile::remove(path);
  }
}

// Bad input of every kind: a clear message and exit status 2.
struct BadRun {
  // Also becomes the last part of the test's name, so it must be unique among the rows and hold
  // only letters, digits and underscores.
  const char* what;
  QStringList arguments;  // "@" stands for the test's folder
  const char* message;    // a part of what stderr says
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const BadRun& run, std::ostream* out) { *out << run.what; }

// ToolCommand already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class ToolCommandRejects : public ToolCommand, public testing::WithParamInterface<BadRun> {};

// Writes the three files that the rows refer to: good.lvl is a full level of 256 zero bytes,
// short.lvl stops at 100, and bad.txt has one row of four cells. Other names in the rows, such as
// none.lvl or the folder "no", are deliberately absent.
TEST_P(ToolCommandRejects, WithExitStatus2) {
  WriteBytes(Path("good.lvl"), QByteArray(cellCount, '\0'));
  WriteBytes(Path("short.lvl"), QByteArray(100, '\0'));
  WriteBytes(Path("bad.txt"), "#...\n");
  QStringList arguments = GetParam().arguments;
  // "@/x.lvl" becomes a path inside the folder, and a bare "@" becomes the folder itself, which is
  // how the rows pass a directory where a file is expected. The expected message goes through the
  // same replacement below.
  for (QString& argument : arguments) argument.replace("@", folder.path());
  const Outcome outcome = RunTool(arguments);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_TRUE(outcome.err.startsWith("velmora-level: ")) << outcome.Err();
  const std::string message = QString(GetParam().message).replace("@", folder.path()).toStdString();
  EXPECT_NE(outcome.Err().find(message), std::string::npos) << outcome.Err();
  // The complaint belongs on standard error alone, so that a script reading standard output never
  // takes it for a level text.
  EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
}

// Each row gives a name, the arguments and a part of the message. The scales 0 and 17 lie just
// outside the range of 1 to 16. Where a row has two faults, as in pack_into_missing_folder, it
// fixes which one is reported: the bad text comes before the missing folder.
INSTANTIATE_TEST_SUITE_P(
    BadInput, ToolCommandRejects,
    testing::Values(
        BadRun{"pack_no_arguments", {"pack"}, "expected 2 arguments, got 0"},
        BadRun{"pack_missing_text",
               {"pack", "@/none.txt", "@/x.lvl"},
               "text file '@/none.txt' does not exist"},
        BadRun{"pack_folder_as_text", {"pack", "@", "@/x.lvl"}, "is a directory"},
        BadRun{"pack_text_name_past_a_file",
               {"pack", "@/bad.txt/", "@/x.lvl"},
               "text file '@/bad.txt/' cannot be opened: Not a directory"},
        BadRun{"pack_bad_text",
               {"pack", "@/bad.txt", "@/x.lvl"},
               "@/bad.txt:1:5: row 1 has only 4 cells; expected 16"},
        BadRun{"pack_into_missing_folder",
               {"pack", "@/bad.txt", "@/no/x.lvl"},
               "row 1 has only 4 cells"},
        BadRun{"pack_unknown_option",
               {"pack", "--fast", "@/bad.txt", "@/x.lvl"},
               "pack: Unknown option 'fast'"},
        BadRun{"unpack_missing_level",
               {"unpack", "@/none.lvl"},
               "level file '@/none.lvl' does not exist"},
        BadRun{
            "unpack_short_level", {"unpack", "@/short.lvl"}, "holds 100 bytes; a level needs 256"},
        BadRun{"unpack_folder_as_level", {"unpack", "@"}, "is a directory"},
        BadRun{"unpack_level_name_past_a_file",
               {"unpack", "@/good.lvl/"},
               "level file '@/good.lvl/' cannot be opened: Not a directory"},
        BadRun{"unpack_into_missing_folder",
               {"unpack", "@/good.lvl", "@/no/x.txt"},
               "cannot write '@/no/x.txt'"},
        BadRun{"unpack_into_folder", {"unpack", "@/good.lvl", "@"}, "it is a directory"},
        BadRun{"unpack_too_many",
               {"unpack", "@/good.lvl", "@/a", "@/b"},
               "expected 1 to 2 arguments, got 3"},
        BadRun{"render_missing_level", {"render", "@/none.lvl", "@/x.png"}, "does not exist"},
        BadRun{"render_short_level", {"render", "@/short.lvl", "@/x.png"}, "holds 100 bytes"},
        BadRun{"render_scale_zero",
               {"render", "@/good.lvl", "@/x.png", "--scale", "0"},
               "--scale '0' is not valid"},
        BadRun{"render_scale_word",
               {"render", "@/good.lvl", "@/x.png", "--scale", "big"},
               "expected a whole number from 1 to 16"},
        BadRun{"render_scale_huge",
               {"render", "@/good.lvl", "@/x.png", "--scale", "17"},
               "from 1 to 16"},
        BadRun{"render_into_missing_folder",
               {"render", "@/good.lvl", "@/no/x.png"},
               "cannot write '@/no/x.png'"},
        BadRun{"play_output_into_folder",
               {"play", "@/good.lvl", "R", "--output", "@"},
               "it is a directory"},
        BadRun{"play_output_missing_folder",
               {"play", "@/good.lvl", "R", "--output", "@/no/x.lvl"},
               "cannot write"},
        BadRun{"play_short_level", {"play", "@/short.lvl", "R"}, "holds 100 bytes"}),
    [](const testing::TestParamInfo<BadRun>& test) { return std::string(test.param.what); });

// An output that is the input, by its own name, a hard link or a symbolic link, would destroy
// the level: refused, also with --force, and the input stays as it was.
TEST_F(ToolCommand, AnOutputThatIsTheInputIsRefused) {
  const QByteArray text = QByteArray::fromStdString(FormatLevelText(Board{}));
  const QByteArray level = EveryValueLevel();
  const struct {
    const char* input;
    QByteArray bytes;
    QStringList arguments;  // "IN" and "OUT" stand for the input's and the output's names
  } runs[] = {
      {"in.txt", text, {"pack", "IN", "OUT"}},
      {"in.txt", text, {"pack", "--force", "IN", "OUT"}},
      {"in.lvl", level, {"render", "IN", "OUT"}},
      {"in.lvl", level, {"play", "IN", "R", "--output", "OUT"}},
      {"in.lvl", level, {"unpack", "--force", "IN", "OUT"}},
  };
  for (const auto& run : runs) {
    const QString input = Path(run.input);
    WriteBytes(input, run.bytes);
    // The links of the last round must go first: making a link fails if the name is taken, and an
    // old one could still lead to the other input file.
    QFile::remove(Path("hard"));
    QFile::remove(Path("soft"));
    ASSERT_EQ(
        link(QFile::encodeName(input).constData(), QFile::encodeName(Path("hard")).constData()), 0);
    ASSERT_TRUE(QFile::link(input, Path("soft")));
    // The three names lead to one file, but only the first is equal to the input as a string, so
    // comparing names would not be enough to pass.
    for (const QString& output : {input, Path("hard"), Path("soft")}) {
      QStringList arguments = run.arguments;
      // The match is case-sensitive, so "IN" and "OUT" are replaced while options such as
      // "--output" stay as they are.
      arguments.replaceInStrings(QStringLiteral("IN"), input);
      arguments.replaceInStrings(QStringLiteral("OUT"), output);
      SCOPED_TRACE(arguments.join(' ').toStdString());
      const Outcome outcome = RunTool(arguments);
      EXPECT_EQ(outcome.exitCode, 2);
      // The message gives the output's name first and the input's second, both as the user typed
      // them, so for a link the two differ.
      const std::string says =
          QStringLiteral("'%1' is the level it reads ('%2')").arg(output, input).toStdString();
      EXPECT_NE(outcome.Err().find(says), std::string::npos) << outcome.Err();
      EXPECT_EQ(ReadBytes(input), run.bytes);
    }
  }
}

// Every command that would replace a level text needs --force for it: one whose name ends in
// .txt for the commands that write level files and pictures.
TEST_F(ToolCommand, AnExistingLevelTextIsReplacedOnlyWithForce) {
  WriteBytes(Path("level.lvl"), EveryValueLevel());
  WriteBytes(Path("room.txt"), QByteArray::fromStdString(FormatLevelText(Board{})));
  const QByteArray handWritten = "; written by hand\n";
  const QList<QStringList> runs{
      {"pack", Path("room.txt"), Path("hand.txt")},
      {"render", Path("level.lvl"), Path("hand.txt")},
      {"play", Path("level.lvl"), "R", "--output", Path("hand.txt")},
  };
  for (const QStringList& arguments : runs) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // Written again in each round, because the forced run of the round before has replaced it.
    WriteBytes(Path("hand.txt"), handWritten);
    const Outcome refused = RunTool(arguments);
    EXPECT_EQ(refused.exitCode, 2);
    const std::string says =
        QStringLiteral("'%1' exists and may hold a hand-written text; give --force")
            .arg(Path("hand.txt"))
            .toStdString();
    EXPECT_NE(refused.Err().find(says), std::string::npos) << refused.Err();
    EXPECT_EQ(ReadBytes(Path("hand.txt")), handWritten);
    // The same command with only --force added must succeed, which shows that the refusal above
    // came from the existing text and not from some other fault in the arguments.
    const Outcome forced = RunTool(QStringList(arguments) << "--force");
    EXPECT_EQ(forced.exitCode, 0) << forced.Err();
    EXPECT_NE(ReadBytes(Path("hand.txt")), handWritten);
  }
  // Other existing files are still replaced without a word.
  WriteBytes(Path("old.lvl"), "old");
  EXPECT_EQ(RunTool({"pack", Path("room.txt"), Path("old.lvl")}).exitCode, 0);
  // The text was made from an empty board, so the packed level is 256 zero bytes.
  EXPECT_EQ(ReadBytes(Path("old.lvl")), QByteArray(cellCount, '\0'));
}

TEST_F(ToolCommand, FailedPackLeavesTheOldLevelAndNoTemporaryFile) {
  const QByteArray old = EveryValueLevel();
  WriteBytes(Path("level.lvl"), old);
  // The first 100 characters of a valid text break off before the 256 cells are complete, so pack
  // fails on its input while a good level already stands at the output name.
  WriteBytes(Path("bad.txt"), FormatLevelText(Board{}).substr(0, 100).c_str());
  // Taken after the inputs are written, so that any difference after the run was made by the tool.
  const QStringList before = Listing(folder.path());

  const Outcome outcome = RunTool({"pack", Path("bad.txt"), Path("level.lvl")});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(ReadBytes(Path("level.lvl")), old);
  EXPECT_EQ(Listing(folder.path()), before);
}

TEST_F(ToolCommand, PackIntoAReadOnlyFolderLeavesTheOldLevel) {
  // Permission bits do not hold root back, so the write would succeed and the test would fail for
  // no fault of the tool.
  if (geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
  const QString sub = Path("locked");
  ASSERT_TRUE(QDir().mkdir(sub));
  const QByteArray old = EveryValueLevel();
  WriteBytes(sub + "/level.lvl", old);
  WriteBytes(Path("good.txt"), QByteArray::fromStdString(FormatLevelText(Board{})));
  // Read and execute without write: the old level can still be opened by name, but no file can be
  // created, renamed or removed in the folder.
  ASSERT_TRUE(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

  const Outcome outcome = RunTool({"pack", Path("good.txt"), sub + "/level.lvl"});
  // Given back before the checks, whatever they find, because the temporary folder cannot delete
  // the level inside a folder that is not writable.
  QFile::setPermissions(sub,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.Err().find("cannot write"), std::string::npos) << outcome.Err();
  EXPECT_EQ(ReadBytes(sub + "/level.lvl"), old);
  EXPECT_EQ(Listing(sub), QStringList{"level.lvl"});
}

// Writing stops part way, as on a full disk: the file size limit makes every write past 100
// bytes fail, whoever runs the test.
void LimitFileSizeTo100Bytes() {
  std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of killing the process
  // Ignored signals and resource limits both pass through exec, so the tool starts with them. The
  // limit applies to regular files and not to pipes, so the error message still reaches the test
  // in full.
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Each of the four commands has more than 100 bytes to write, so each one fails part way through
// its output. The old content must survive, which rules out writing straight into the output file.
TEST_F(ToolCommand, OutputsCutShortByAFullDiskLeaveTheOldFileAndNoTemporaryFile) {
  const QByteArray old = EveryValueLevel();
  WriteBytes(Path("good.txt"), QByteArray::fromStdString(FormatLevelText(Board{})));
  const QList<QStringList> runs{
      {"pack", Path("good.txt"), Path("out")},
      {"unpack", "--force", Path("level.lvl"), Path("out")},
      {"render", Path("level.lvl"), Path("out")},
      {"play", Path("level.lvl"), "", "--output", Path("out")},
  };
  for (const QStringList& arguments : runs) {
    // The level and the old output are set up again for each command, so a file damaged by one run
    // cannot change the result of the next.
    WriteBytes(Path("level.lvl"), old);
    WriteBytes(Path("out"), "old content");
    const QStringList before = Listing(folder.path());
    const Outcome outcome = RunTool(arguments, {}, LimitFileSizeTo100Bytes);
    EXPECT_EQ(outcome.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_NE(outcome.Err().find("cannot write '" + Path("out").toStdString() + "'"),
              std::string::npos)
        << outcome.Err();
    EXPECT_EQ(ReadBytes(Path("out")), "old content") << arguments.join(' ').toStdString();
    EXPECT_EQ(Listing(folder.path()), before) << arguments.join(' ').toStdString();
  }
}

// Standard output on a full device: the output is lost, and the exit status must say so.
void StandardOutputToAFullDevice() {
  // Opening /dev/full works, but each write to it fails with "No space left on device". The
  // function runs after QProcess has connected its pipes, so dup2 here replaces the pipe that
  // standard output was tied to.
  const int full = open("/dev/full", O_WRONLY);
  if (full >= 0) dup2(full, STDOUT_FILENO);
}

// Standard output closed: descriptor 1 is free for the next file the tool opens, and the output
// must not go into that file, but fail as a lost output.
void StandardOutputClosed() { close(STDOUT_FILENO); }

// Runs six commands under each of two losses, 12 runs in all. Help and version texts are included
// because they too must not report success when nobody received them.
TEST_F(ToolCommand, LostStandardOutputIsAnError) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const QByteArray level = EveryValueLevel();
  WriteBytes(Path("level.lvl"), level);
  const struct {
    void (*inChild)();
    const char* reason;
  } losses[] = {{StandardOutputToAFullDevice, "No space left on device"},
                {StandardOutputClosed, "Bad file descriptor"}};
  for (const auto& loss : losses) {
    for (const QStringList& arguments :
         {QStringList{"unpack", Path("level.lvl")}, QStringList{"play", Path("level.lvl"), "R"},
          QStringList{"new", "--", "-"}, QStringList{"--help"}, QStringList{"--version"},
          QStringList{"pack", "--help"}}) {
      SCOPED_TRACE(arguments.join(' ').toStdString() + ", " + loss.reason);
      const Outcome outcome = RunTool(arguments, {}, loss.inChild);
      EXPECT_EQ(outcome.exitCode, 2);
      EXPECT_NE(outcome.Err().find(std::string("velmora-level: cannot write to standard output: ") +
                                   loss.reason),
                std::string::npos)
          << outcome.Err();
      // The level is compared as well, since with descriptor 1 closed a file that the tool opens
      // may get that number and receive the text meant for standard output.
      EXPECT_EQ(ReadBytes(Path("level.lvl")), level);
    }
  }
}

TEST_F(ToolCommand, SuccessfulPackReplacesTheLevelAndLeavesNoTemporaryFile) {
  WriteBytes(Path("level.lvl"), EveryValueLevel());
  WriteBytes(Path("good.txt"), QByteArray::fromStdString(FormatLevelText(Board{})));
  const Outcome outcome = RunTool({"pack", Path("good.txt"), Path("level.lvl")});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.Err();
  EXPECT_EQ(ReadBytes(Path("level.lvl")), QByteArray(cellCount, '\0'));
  // The exact list, hidden names included, shows that pack left nothing behind beside its input
  // and its output.
  EXPECT_EQ(Listing(folder.path()), (QStringList{"good.txt", "level.lvl"}));
}

}  // namespace
}  // namespace velmora::test

// The application object is made before the tests and outlives them, so the Qt classes they use,
// QProcess among them, run with it in place.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
