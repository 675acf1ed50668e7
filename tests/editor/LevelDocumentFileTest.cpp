// The editor's level files and texts: every code through both formats, and bad files refused with
// a message that names the file and the problem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LevelDocumentFile.h"
#include "support/AsciiBoard.h"

namespace velmora::editor {
namespace {

// Cell i holds code i: every byte value once.
Board EveryCode() {
  Board board;
  for (int i = 0; i < cellCount; ++i) board.cells[static_cast<std::size_t>(i)] = TileCode(i);
  return board;
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return file.readAll();
}

TEST(LevelDocumentFile, EveryCodeGoesThroughBothFormatsUnchanged) {
  QTemporaryDir dir;
  const Board board = EveryCode();
  // Reversed too, so that no code only ever sits at its own offset.
  Board reversed;
  std::reverse_copy(board.cells.begin(), board.cells.end(), reversed.cells.begin());
  for (const Board& level : {board, reversed}) {
    for (const QString& name : {QStringLiteral("level.lvl"), QStringLiteral("level.txt")}) {
      SCOPED_TRACE(name.toStdString());
      const QString path = dir.filePath(name);
      const LevelFormat format = FormatForName(path);
      const QByteArray bytes = LevelDocumentBytes(level, {}, format);
      WriteDocumentFile(path, bytes);
      EXPECT_EQ(ReadBytes(path), bytes);
      const LevelContent read = ReadLevelDocument(path);
      EXPECT_EQ(read.board, level);
      EXPECT_EQ(read.format, format);
      EXPECT_EQ(read.bytes, bytes);
    }
  }
  EXPECT_EQ(LevelDocumentBytes(board, {}, LevelFormat::LevelFile).size(), 256);
}

TEST(LevelDocumentFile, ALevelFileIsItsFirst256Bytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.vlv"));
  QByteArray bytes = LevelDocumentBytes(EveryCode(), {}, LevelFormat::LevelFile);
  WriteBytes(path, bytes + QByteArray(44, '\x07'));
  const LevelContent read = ReadLevelDocument(path);
  EXPECT_EQ(read.board, EveryCode());
  // What a later look at the disk compares with: the same bytes, read the same way.
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(CurrentFileBytes(path), bytes);
}

TEST(LevelDocumentFile, ATextKeepsItsTitleHintAndComments) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("titled.txt"));
  LevelTextNotes notes;
  notes.title = "Two Rooms";
  notes.hint = "Push first,\nthen walk.";
  notes.comments = {"drawn in the editor"};
  const Board board = test::AsciiBoard({"#@.E#"});
  WriteDocumentFile(path, LevelDocumentBytes(board, notes, LevelFormat::LevelText));
  const LevelContent read = ReadLevelDocument(path);
  EXPECT_EQ(read.board, board);
  EXPECT_EQ(read.notes, notes);
}

TEST(LevelDocumentFile, AStoredSolutionIsKeptOnlyWhileItStillWins) {
  LevelTextNotes notes;
  notes.title = "Corridor";
  notes.solution = "rr";
  const Board board = test::AsciiBoard({"#@.E#"});
  const auto written = [&](const Board& b) {
    return ParseLevelTextWithNotes(
               LevelDocumentBytes(b, notes, LevelFormat::LevelText).toStdString())
        .notes;
  };
  EXPECT_EQ(written(board), notes);
  // An edit after which "rr" no longer wins: the solution is left out, the rest kept.
  const LevelTextNotes edited = written(test::AsciiBoard({"#@..E"}));
  EXPECT_EQ(edited.title, "Corridor");
  EXPECT_TRUE(edited.solution.empty());
}

TEST(LevelDocumentFile, BadFilesAreRefusedWithTheFileAndTheProblem) {
  QTemporaryDir dir;
  const QString shortFile = dir.filePath(QStringLiteral("short.lvl"));
  WriteBytes(shortFile, QByteArray(255, '\0'));
  const QString emptyFile = dir.filePath(QStringLiteral("empty.lvl"));
  WriteBytes(emptyFile, QByteArray());
  const QString badText = dir.filePath(QStringLiteral("bad.txt"));
  WriteBytes(badText, QByteArray("; title: Bad\n################\n#..x\n"));
  const QString hugeText = dir.filePath(QStringLiteral("huge.txt"));
  WriteBytes(hugeText, QByteArray((1 << 20) + 1, ';'));
  const QString folder = dir.filePath(QStringLiteral("folder.lvl"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.lvl")));
  const QString unreadable = dir.filePath(QStringLiteral("locked.lvl"));
  WriteBytes(unreadable, QByteArray(256, '\0'));
  ASSERT_EQ(chmod(QFile::encodeName(unreadable).constData(), 0), 0);
  const bool root = geteuid() == 0;  // root reads the file anyway

  const struct {
    QString file;
    std::string problem;
  } cases[] = {
      {dir.filePath(QStringLiteral("missing.lvl")), "does not exist"},
      {shortFile, "holds 255 bytes; a level needs 256"},
      {emptyFile, "holds 0 bytes"},
      {badText, ":3:"},
      {hugeText, "larger than 1 MiB"},
      {folder, "is a directory"},
      {shortFile + "/", "cannot be opened: Not a directory"},
      {unreadable, "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    if (c.file == unreadable && root) continue;
    try {
      ReadLevelDocument(c.file);
      ADD_FAILURE() << "no error";
    } catch (const LevelDocumentError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.file.toStdString()), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
}

TEST(LevelDocumentFile, AFailedWriteLeavesTheOldFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.lvl"));
  const QByteArray old = LevelDocumentBytes(EveryCode(), {}, LevelFormat::LevelFile);
  WriteDocumentFile(path, old);
  // A folder where the file should be: refused, and nothing else is touched.
  EXPECT_THROW(WriteDocumentFile(dir.path(), QByteArray(256, '\1')), LevelDocumentError);
  // The disk-full case: the content cannot be written in full, so the old file must stay.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    EXPECT_THROW(WriteDocumentFile(QStringLiteral("/dev/full"), QByteArray(256, '\1')),
                 LevelDocumentError);
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("kept.lvl")});
}

TEST(LevelDocumentFile, TheBytesOnDiskAreReadOnlyFromARegularFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("level.lvl"));
  WriteBytes(file, QByteArray());
  EXPECT_FALSE(CurrentFileBytes(file).isNull()) << "an empty file is there";
  EXPECT_TRUE(CurrentFileBytes(dir.filePath(QStringLiteral("gone.lvl"))).isNull());
  // A FIFO in the file's place is not read, which would wait for a writer for ever.
  const QString fifo = dir.filePath(QStringLiteral("fifo.lvl"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_TRUE(CurrentFileBytes(fifo).isNull());
}

}  // namespace
}  // namespace velmora::editor
