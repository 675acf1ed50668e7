// File names kept as the system's bytes: taken apart without losing any, and given back exactly,
// from the command line and from a dropped URL too.
#include <gtest/gtest.h>

#include <QUrl>

#include "FileNames.h"

namespace velmora::editor {
namespace {

// Turns names given as bytes into QStrings, passes them through the functions that split or build
// names, and compares the bytes that come back. A lone \xe9 is é in Latin-1 and not valid UTF-8,
// while \xc3\xa9 is é in UTF-8; both have to survive. ShownName is for display and puts U+FFFD in
// place of the byte.
TEST(FileNames, AreTakenApartWithoutLosingAByte) {
  // A dot in the folder or at the start of the base name begins no extension: /a.b/room becomes
  // /a.b/room.txt, and .hidden becomes .hidden.txt.
  const struct {
    const char* bytes;
    const char* base;
    const char* folder;
    const char* text;  // WithExtension(name, ".txt")
  } cases[] = {
      {"/levels/caf\xe9.lvl", "caf\xe9.lvl", "/levels", "/levels/caf\xe9.txt"},
      {"caf\xc3\xa9.lvl", "caf\xc3\xa9.lvl", ".", "caf\xc3\xa9.txt"},
      {"/r\xe9/room", "room", "/r\xe9", "/r\xe9/room.txt"},
      {"/a.b/room", "room", "/a.b", "/a.b/room.txt"},
      {"/room.lvl", "room.lvl", "/", "/room.txt"},
      {"/x/.hidden", ".hidden", "/x", "/x/.hidden.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const QString name = NameFromBytes(c.bytes);
    EXPECT_EQ(NameBytes(name), c.bytes);
    EXPECT_EQ(NameBytes(BaseName(name)), c.base);
    EXPECT_EQ(NameBytes(FolderName(name)), c.folder);
    EXPECT_EQ(NameBytes(WithExtension(name, QStringLiteral(".txt"))), c.text);
  }
  EXPECT_EQ(NameBytes(AbsoluteName(NameFromBytes("/x/./y/../caf\xe9.lvl"))), "/x/caf\xe9.lvl");
  EXPECT_TRUE(AbsoluteName(QStringLiteral("room.lvl")).startsWith(QLatin1Char('/')));
  EXPECT_EQ(ShownName(NameFromBytes("caf\xe9.lvl")), QStringLiteral("caf\uFFFD.lvl"));
}

TEST(FileNames, ComeFromTheCommandLineAndFromDroppedUrlsWithTheirBytes) {
  char program[] = "velmora-edit";
  char latin1[] = "/tmp/caf\xe9.lvl";
  char* argv[] = {program, latin1, nullptr};
  const QStringList names = ArgumentNames(2, argv);
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(NameBytes(names[1]), latin1);

  // %E9 stands for one byte and stays one; fromLocalFile() encodes é as UTF-8, so that name has
  // two.
  EXPECT_EQ(NameBytes(NameFromUrl(QUrl(QStringLiteral("file:///tmp/caf%E9.lvl")))), latin1);
  EXPECT_EQ(NameBytes(NameFromUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/caf\u00e9 x.lvl")))),
            "/tmp/caf\xc3\xa9 x.lvl");
  // A URL that names no local file gives an empty name.
  EXPECT_TRUE(NameFromUrl(QUrl(QStringLiteral("https://example.org/a.lvl"))).isEmpty());
}

}  // namespace
}  // namespace velmora::editor
