// Tests of reading a level by name: level files and texts, the warning for a text read as a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmora/LevelFile.h"
#include "velmora/LevelSource.h"

namespace velmora {
namespace {

// Writes real files into a fresh temporary folder and reads them back by path through
// ReadLevelSource. The same small level is stored as text or as its 256 raw cell bytes, so the
// tests can tell which way a file was read and that the board survives. The remaining tests cover
// the warning for a text read as a level file, the error messages, and file names that are not
// UTF-8.
class LevelSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the folder's real name over the X characters.
    char pattern[] = "/tmp/velmora-source-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code error;
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove_all(folder, error);
  }
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the path is used.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string folder;
};

std::string TextOf(const Board& board, const LevelTextNotes& notes = {}) {
  return FormatLevelText(board, notes);
}

Board SmallLevel() {
  Board board;
  board(1, 1) = Player;
  board(5, 1) = Exit;
  return board;
}

TEST_F(LevelSourceTest, NameDecidesBetweenTextAndFile) {
  const Board board = SmallLevel();
  const std::string text = TextOf(board, {"Small", {}, "Walk right."});
  const std::string bytes(reinterpret_cast<const char*>(board.cells.data()), 256);
  // The case of the extension does not matter.
  for (const std::string name : {"level.txt", "LEVEL.TXT", "level.Txt"}) {
    const LevelSource source = ReadLevelSource(Write(name, text));
    EXPECT_TRUE(source.isText) << name;
    EXPECT_EQ(source.level.board, board) << name;
    EXPECT_EQ(source.level.notes.title, "Small");
    EXPECT_EQ(source.level.notes.hint, "Walk right.");
    EXPECT_TRUE(source.warnings.empty());
  }
  // Only the last extension counts: "level.txt.lvl" is a level file, and so is a name with none.
  for (const std::string name : {"level.lvl", "level", "level.txt.lvl"}) {
    const LevelSource source = ReadLevelSource(Write(name, bytes));
    EXPECT_FALSE(source.isText) << name;
    EXPECT_EQ(source.level.board, board) << name;
    EXPECT_TRUE(source.warnings.empty());
  }
  // The kind can be forced either way.
  EXPECT_TRUE(ReadLevelSource(Write("text.lvl", text), LevelSourceKind::Text).isText);
  // Each name here would be read the other way if the kind were not given.
  EXPECT_EQ(ReadLevelSource(Write("bytes.txt", bytes), LevelSourceKind::File).level.board, board);
}

TEST_F(LevelSourceTest, LevelFileHoldingATextIsReadAsTheGameReadsItWithAWarning) {
  const std::string path = Write("ferry", TextOf(SmallLevel(), {"Ferry", {}, ""}));
  const LevelSource source = ReadLevelSource(path);
  EXPECT_FALSE(source.isText);
  ASSERT_EQ(source.warnings.size(), 1u);
  EXPECT_NE(source.warnings[0].find("level file '" + path + "' looks like a level text"),
            std::string::npos)
      << source.warnings[0];
  EXPECT_NE(source.warnings[0].find("velmora-level pack"), std::string::npos);
  // Tile codes from 32 up are inert, but a level of them and line feeds is no real level.
  Board inert;
  inert.cells.fill(static_cast<TileCode>('#'));
  EXPECT_TRUE(LooksLikeLevelText(inert) == false);
  // A single line feed, code 10, among cells of code 35 tips the answer.
  inert(15, 0) = static_cast<TileCode>('\n');
  EXPECT_TRUE(LooksLikeLevelText(inert));
  EXPECT_FALSE(LooksLikeLevelText(SmallLevel()));
}

TEST_F(LevelSourceTest, ErrorsNameTheFileAndTheProblem) {
  ASSERT_EQ(::mkdir((folder + "/dir.txt").c_str(), 0755), 0);
  // A plain open for reading waits for a writer on a FIFO, so the file type has to be checked
  // first or the test would hang.
  ASSERT_EQ(::mkfifo((folder + "/fifo.txt").c_str(), 0600), 0);
  // One byte over the limit.
  Write("huge.txt", std::string((1 << 20) + 1, '.'));
  // The row ends after 4 cells, so the error points at column 5, where the next cell is expected.
  Write("short.txt", "#...\n");
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {folder + "/none.txt", "text file '" + folder + "/none.txt' does not exist"},
      {folder + "/dir.txt", "is a directory"},
      {folder + "/fifo.txt", "is not a regular file"},
      {folder + "/huge.txt", "is larger than 1 MiB"},
      {folder + "/short.txt", folder + "/short.txt:1:5: row 1 has only 4 cells"},
      {folder + "/none.lvl", "level file '" + folder + "/none.lvl' does not exist"},
  };
  for (const auto& c : cases) {
    try {
      ReadLevelSource(c.name);
      // Reached only when nothing was thrown; it is not fatal, so the remaining cases still run.
      ADD_FAILURE() << "read " << c.name;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// The bytes ff and fe occur in no valid UTF-8, so a name converted on the way might not find its
// file.
TEST_F(LevelSourceTest, NamesAreTheBytesGiven) {
  const Board board = SmallLevel();
  const std::string path =
      Write("odd\xff\xfe.lvl", std::string(reinterpret_cast<const char*>(board.cells.data()), 256));
  EXPECT_EQ(ReadLevelSource(path).level.board, board);
  const std::string text = Write("odd\xff.txt", TextOf(board));
  EXPECT_EQ(ReadLevelSource(text).level.board, board);
}

}  // namespace
}  // namespace velmora
