// Finding the player, loading level files (and refusing bad ones), and restarting the level.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Game.h"
#include "velmora/LevelFile.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A level is read from the first 256 bytes of a file into the board, with a copy in startBoard
// that a restart puts back without going to the file again. Loading leaves the recorded position
// alone, so LocatePlayer has to run afterwards; a restart finds the player itself. A load that
// fails throws LevelFileError and leaves both boards and the position as they were. The file tests
// share a fixture that gives each its own folder and writes raw bytes into it.
TEST(LocatePlayer, LeftmostColumnThenTopmostRowWins) {
  struct Case {
    std::vector<std::pair<int, int>> players;
    Coord x, y;
  };
  // Columns are compared before rows. In the third case (1, 0) is the highest of the four players,
  // yet column 0 wins, and in that column row 14 comes before row 15. A scan row by row would
  // answer (1, 0).
  const Case cases[] = {
      {{{3, 5}, {3, 2}}, 3, 2},
      {{{2, 9}, {7, 0}}, 2, 9},
      {{{15, 15}, {0, 15}, {0, 14}, {1, 0}}, 0, 14},
      {{{15, 15}}, 15, 15},
      {{}, 6, 7},  // no Player: the position stays as it was
  };
  for (const Case& c : cases) {
    Game game({});
    for (const auto& [x, y] : c.players) game.board(x, y) = Player;
    // A position that no case puts a player on, so the case without one can tell "left alone" from
    // "reset to the corner".
    game.playerX = 6;
    game.playerY = 7;
    const Board before = game.board;
    game.LocatePlayer();
    EXPECT_EQ(game.playerX, c.x);
    EXPECT_EQ(game.playerY, c.y);
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.redraws, 0);
  }
}

TEST(LocatePlayer, OnlyCodeThreeCounts) {
  Game game({"..&", ".x"}, {{'x', TileCode{19}}});  // 19 is drawn like the player
  EXPECT_EQ(game.playerX, 0);
  EXPECT_EQ(game.playerY, 0);
  // (1, 0) lies right above the 19 at (1, 1), so the press down tries to enter that cell.
  game.playerX = 1;
  game.playerY = 0;
  game.Press(KeyDown);  // and it refuses the player like any unnamed code
  EXPECT_EQ(game.board(1, 1), TileCode{19});
  EXPECT_EQ(game.playerY, 0);
}

// A scratch folder of level files, removed again after each test.
class LevelFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's folders.
    dir_ = fs::path(testing::TempDir()) /
           ("velmora-level-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const fs::path path = dir_ / name;
    // Binary mode keeps byte values such as 10 and 13 from being translated on systems that do so.
    // Opening truncates, so writing a name again replaces the old content, and the stream closes
    // on return, so the bytes are there before the caller loads them.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Each byte is its own index, so a byte in the wrong cell shows. After 255 the values start
  // again at 0.
  static std::vector<unsigned char> Counting(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<unsigned char>(k % 256);
    return bytes;
  }

  fs::path dir_;
};

TEST_F(LevelFile, ByteKGoesToCellKMod16KDiv16) {
  Game game({});
  game.LoadLevel(Write("counting.lvl", Counting(256)));
  for (int k = 0; k < 256; ++k) EXPECT_EQ(game.board(k % 16, k / 16), k);
  EXPECT_EQ(game.board(15, 0), 15);
  // The two single cells tell rows from columns: with x and y swapped, (0, 1) would hold 1 and
  // (15, 0) would hold 240.
  EXPECT_EQ(game.board(0, 1), 16);
  EXPECT_EQ(game.board(15, 15), 255);
  EXPECT_EQ(game.startBoard, game.board);
  EXPECT_EQ(game.redraws, 1);
}

TEST_F(LevelFile, LoadingDoesNotLocateThePlayer) {
  std::vector<unsigned char> bytes(256, Floor);
  // Byte 17 is one full row of 16 and one more, so it lands at (1, 1), and byte 18 lands to its
  // right.
  bytes[17] = Player;
  bytes[18] = Block;
  Game game({});
  game.playerX = 9;
  game.playerY = 9;
  game.LoadLevel(Write("small.lvl", bytes));
  EXPECT_EQ(game.board, AsciiBoard({"", ".@$"}));
  EXPECT_EQ(game.playerX, 9);
  game.LocatePlayer();
  EXPECT_EQ(game.playerX, 1);
  EXPECT_EQ(game.playerY, 1);
}

TEST_F(LevelFile, BytesAfterThe256thAreIgnored) {
  std::vector<unsigned char> longer = Counting(300);
  // Counting gives bytes 256 to 299 the values 0 to 43, the same as cells 0 to 43. Without another
  // value here, a loader that wrapped around and overwrote the first cells would go unnoticed.
  for (std::size_t k = 256; k < 300; ++k) longer[k] = 0xEE;
  Game game({});
  game.LoadLevel(Write("long.lvl", longer));
  EXPECT_EQ(game.board, ReadLevelFile(Write("exact.lvl", Counting(256))));
}

TEST_F(LevelFile, BadFilesAreRefusedAndChangeNothing) {
  const std::string shortFile = Write("short.lvl", Counting(255));
  const std::string emptyFile = Write("empty.lvl", {});
  const std::string oneByte = Write("one.lvl", {3});
  const std::string regular = Write("regular.lvl", Counting(256));
  const std::string fifo = (dir_ / "fifo.lvl").string();
  // Opening a fifo for reading normally waits for a writer, and this one has none. A loader that
  // opened it that way before checking what it is would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = (dir_ / "dangling.lvl").string();
  fs::create_symlink(dir_ / "nowhere.lvl", dangling);
  const std::string loop = (dir_ / "loop.lvl").string();
  // The link names itself, so following it never reaches a file and the system gives up.
  fs::create_symlink(loop, loop);

  struct Case {
    std::string name;
    std::string problem;  // a part of the message that says what is wrong
  };
  const Case cases[] = {
      {"", "no level file was named"},
      {(dir_ / "missing.lvl").string(),
       "does not exist (looked for it in the folder '" + dir_.string() + "')"},
      {"missing-here.lvl",
       "does not exist (looked for it in the folder '" + fs::current_path().string() + "')"},
      {dangling, "does not exist"},
      {dir_.string(), "is a directory"},
      {fifo, "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      // A name that goes on past a file is the system's "not a directory", not a missing file.
      {regular + "/inside.lvl", "cannot be opened: Not a directory"},
      {regular + "/", "cannot be opened: Not a directory"},
      {loop, "cannot be opened: Too many levels of symbolic links"},
      {(dir_ / std::string(5000, 'n')).string(), "cannot be opened: File name too long"},
      {shortFile, "holds 255 bytes; a level needs 256"},
      {emptyFile, "holds 0 bytes; a level needs 256"},
      {oneByte, "holds 1 byte; a level needs 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game({"@$", ".x"}, {{'x', TileCode{77}}});
    // This makes startBoard differ from the board, so a failed load that copied one over the other
    // would show. The position (3, 4) is likewise not where the Player code is, which would expose
    // a stray LocatePlayer.
    game.startBoard(5, 5) = Exit;
    game.playerX = 3;
    game.playerY = 4;
    const Board board = game.board;
    const Board start = game.startBoard;
    try {
      game.LoadLevel(c.name);
      // Reached when the load returns normally. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const LevelFileError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
      if (!c.name.empty()) {
        EXPECT_NE(message.find("'" + c.name + "'"), std::string::npos) << message;
      }
    }
    EXPECT_EQ(game.board, board);
    EXPECT_EQ(game.startBoard, start);
    EXPECT_EQ(game.playerX, 3);
    EXPECT_EQ(game.playerY, 4);
    EXPECT_EQ(game.redraws, 0);
  }
}

TEST_F(LevelFile, NameWithANulByteIsRefused) {
  // Cut at the NUL, the name would be a good level: it must not be opened instead.
  const std::string good = Write("good.lvl", Counting(256));
  const std::string name = good + std::string(1, '\0') + "more";
  Game game({"@"});
  try {
    game.LoadLevel(name);
    ADD_FAILURE() << "no error";
  } catch (const LevelFileError& error) {
    // Positions count from 1, so the NUL that follows good.size() characters is at good.size() +
    // 1.
    EXPECT_NE(
        std::string(error.what()).find("NUL byte at position " + std::to_string(good.size() + 1)),
        std::string::npos)
        << error.what();
  }
  EXPECT_EQ(game.board, AsciiBoard({"@"}));
}

TEST_F(LevelFile, UnreadableFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root can read any file";
  const std::string locked = Write("locked.lvl", Counting(256));
  // Removing a file needs rights on its folder and not on the file, so TearDown can still delete
  // this one.
  fs::permissions(locked, fs::perms::none);
  Game game({"@"});
  EXPECT_THROW(game.LoadLevel(locked), LevelFileError);
  EXPECT_EQ(game.board, AsciiBoard({"@"}));
}

TEST_F(LevelFile, NameIsUsedExactlyAsGiven) {
  Write("plain", Counting(256));
  EXPECT_THROW(ReadLevelFile((dir_ / "plain.lvl").string()), LevelFileError);
  EXPECT_EQ(ReadLevelFile((dir_ / "plain").string()).cells[40], 40);
}

TEST_F(LevelFile, RestartIgnoresWhatHappensToTheFileLater) {
  const std::string name = Write("changing.lvl", Counting(256));
  Game game({});
  game.LoadLevel(name);
  const Board loaded = game.board;
  // The same file now holds nothing but walls, and further down it is gone altogether; either
  // would show if a restart read it again.
  Write("changing.lvl", std::vector<unsigned char>(256, Wall));
  game.RestartLevel();
  EXPECT_EQ(game.board, loaded);
  fs::remove(name);
  game.RestartLevel();
  EXPECT_EQ(game.board, loaded);
}

TEST(Restart, RestoresEveryChangedCellAndThePlayer) {
  Game game({".H..", "S@C.", ".$.$", ".~.O"});
  game.board(9, 9) = TileCode{250};
  // Copied again because (9, 9) was changed after the game was set up; otherwise the restart would
  // undo that cell too.
  game.startBoard = game.board;
  // Left and up close the sealing and the hidden wall. Down sinks the block from (1, 2) in the
  // water, and up returns to (1, 1). The two steps right cross the crumbling floor, which becomes
  // a wall, and the last press pushes the block from (3, 2) into the socket.
  for (const std::int16_t key : {KeyLeft, KeyUp, KeyDown, KeyUp, KeyRight, KeyRight, KeyDown}) {
    game.Press(key);
  }
  Board played = AsciiBoard({".#..", "#.#.", "...@", "...#"});
  played(9, 9) = TileCode{250};
  ASSERT_EQ(game.board, played);
  const long redraws = game.redraws;
  game.Press(KeyR);
  EXPECT_EQ(game.board, game.startBoard);
  EXPECT_EQ(game.board(9, 9), 250);
  EXPECT_EQ(game.playerX, 1);
  EXPECT_EQ(game.playerY, 1);
  EXPECT_EQ(game.redraws, redraws + 1);
  game.Press(KeyDown);  // play goes on from the start
  // The same push down sinks the block again, which takes both the block and the water being back.
  Board again = AsciiBoard({".H..", "S.C.", ".@.$", "...O"});
  again(9, 9) = TileCode{250};
  EXPECT_EQ(game.board, again);
}

TEST(Restart, AfterTheWinMessage) {
  Game game({".@E"});
  game.Press(KeyLeft);
  game.Press(KeyRight);
  // The exit refuses the player, so the win is counted with the player still at (1, 0), and the
  // restart key goes on working afterwards.
  game.Press(KeyRight);
  EXPECT_EQ(game.wins, 1);
  game.Press(KeyR);
  EXPECT_EQ(game.board, AsciiBoard({".@E"}));
  EXPECT_EQ(game.playerX, 1);
}

TEST(Restart, LevelWithoutPlayerKeepsThePosition) {
  Game game({"....."});
  game.Press(KeyRight);
  game.Press(KeyRight);
  game.Press(KeyR);
  // The two steps wrote a Player code to the board, and the restart wipes it with the start board.
  // No player is found there, so the position stays at (2, 0), where the steps had led.
  EXPECT_EQ(game.board, AsciiBoard({"....."}));
  EXPECT_EQ(game.playerX, 2);
  EXPECT_EQ(game.playerY, 0);
}

}  // namespace
}  // namespace velmora::test
