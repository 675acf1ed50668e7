// The window's files: open and save in both formats, the title and its modified marker, the
// unsaved-changes guard, a file changed on disk, and bad files that leave the editor as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <fstream>
#include <iterator>

#include "EditorFixture.h"
#include "FileNames.h"
#include "support/AsciiBoard.h"
#include "support/ModalDriver.h"
#include "velmora/NewLevel.h"
#include "velmora/WebLink.h"

namespace velmora::editor::test {
namespace {

using velmora::test::AsciiBoard;
using velmora::test::ModalDriver;

// Takes a real editor window through opening, saving and exporting in a scratch folder, then
// compares the bytes on disk, the document and the window's title and modified state. A box or
// dialog is open while the call that caused it still runs, so a ModalDriver or DialogCloser is set
// up before that call and answers from inside it; the count it keeps shows how often the window
// asked. Calls made with neither are expected to ask nothing. Expected file contents come from
// LevelDocumentBytes or from bytes written out in the test.
QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// Replaces what the file held, since WriteOnly truncates it. The file is closed, and so written
// out, when the QFile goes out of scope at the end. The function returns void because the ASSERT
// macros return without a value.
void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Presses the message box button with this standard role, or with this text.
void Press(QWidget* modal, QMessageBox::StandardButton button) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->button(button), nullptr);
  box->button(button)->click();
}
// For buttons with a text of their own, such as "Overwrite", that have no standard role to look
// them up by.
void Press(QWidget* modal, const QString& text) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  for (QAbstractButton* button : box->buttons()) {
    // text() returns a copy, so taking out the & that marks the shortcut letter leaves the button
    // as it is.
    if (button->text().remove(QLatin1Char('&')) == text) {
      button->click();
      return;
    }
  }
  FAIL() << "no button " << text.toStdString();
}

// Each test gets a folder of its own. The folder is removed with the fixture object, after
// TearDown has closed the window.
class Files : public EditorTest {
 protected:
  QTemporaryDir dir;
  QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  LevelDocument& document() { return window->document(); }
  // Makes the unsaved change that the tests need. Painting a tile over the same tile is no step,
  // so a test that needs a second change passes another cell.
  void PaintWallAt(Cell cell) {
    Type(QStringLiteral("#"));
    Click(cell);
  }
};

TEST_F(Files, EveryCodeGoesThroughOpenAndSaveInBothFormats) {
  Board every;
  for (int i = 0; i < cellCount; ++i) every.cells[static_cast<std::size_t>(i)] = TileCode(i);
  const QString file = Path("every.lvl");
  // A level file is the board's cells as they lie in memory, one byte each, so this one holds the
  // codes 0 to 255 in order.
  WriteBytes(file, QByteArray(reinterpret_cast<const char*>(every.cells.data()), cellCount));
  ASSERT_TRUE(window->OpenFile(file));
  EXPECT_EQ(document().board(), every);
  // The extension decides the format: .txt gives a level text, .lvl the plain cells.
  ASSERT_TRUE(window->SaveTo(Path("every.txt")));
  ASSERT_TRUE(window->OpenFile(Path("every.txt")));
  EXPECT_EQ(document().board(), every);
  ASSERT_TRUE(window->SaveTo(Path("again.lvl")));
  // The level has gone from the level file through the text and back, so a code that the text
  // could not hold would show here.
  EXPECT_EQ(ReadBytes(Path("again.lvl")), ReadBytes(file));
}

TEST_F(Files, TheTitleNamesTheFileAndMarksUnsavedChanges) {
  // [*] is Qt's placeholder for the modified marker. windowTitle() returns it as it stands,
  // whether the window is modified or not.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*] — Velmora Editor"));
  EXPECT_FALSE(window->isWindowModified());
  PaintWallAt({3, 3});
  EXPECT_TRUE(window->isWindowModified());
  ASSERT_TRUE(window->SaveTo(Path("room.lvl")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("room.lvl[*] — Velmora Editor"));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->recentFiles().files().front(), QFileInfo(Path("room.lvl")).absoluteFilePath());
  // Undoing back to the saved state is unmodified again.
  PaintWallAt({4, 4});
  document().undoStack().undo();
  EXPECT_FALSE(window->isWindowModified());
}

TEST_F(Files, TheRecentFilesMenuOpensALevelAndDropsOneThatIsGone) {
  ASSERT_TRUE(window->SaveTo(Path("first.lvl")));
  PaintWallAt({3, 3});
  ASSERT_TRUE(window->SaveTo(Path("second.lvl")));
  QCoreApplication::processEvents();  // the menu is rebuilt after the save
  // Matches the end of the text, as entries begin with a number. It looks the action up anew on
  // each call, because the menu is rebuilt after a save or an open and an action kept from before
  // may be gone.
  const auto entry = [this](const char* name) -> QAction* {
    for (QAction* action : window->recentFiles().menu()->actions()) {
      if (action->text().endsWith(QString::fromLatin1(name))) return action;
    }
    return nullptr;
  };
  ASSERT_NE(entry("first.lvl"), nullptr);
  ASSERT_NE(entry("second.lvl"), nullptr);
  // Asks nothing, since the wall at (3, 3) was just saved into second.lvl.
  entry("first.lvl")->trigger();
  EXPECT_EQ(document().fileName(), QFileInfo(Path("first.lvl")).absoluteFilePath());
  // The wall was painted after first.lvl was saved, so the cell of a new level shows that the
  // first file was really read.
  EXPECT_EQ(document().board()(3, 3), NewLevelBoard()(3, 3));
  QCoreApplication::processEvents();

  ASSERT_TRUE(QFile::remove(Path("second.lvl")));
  {
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    // The file is gone, so the window reports it in one box and takes the name off the list; the
    // level that is open stays first.
    entry("second.lvl")->trigger();
    EXPECT_EQ(driver.Handled(), 1);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(entry("second.lvl"), nullptr);
  EXPECT_FALSE(
      window->recentFiles().files().contains(QFileInfo(Path("second.lvl")).absoluteFilePath()));
  EXPECT_EQ(window->recentFiles().files().front(), QFileInfo(Path("first.lvl")).absoluteFilePath());
}

// Two files of one name are told apart in Open Recent by their folders; a name of its own needs
// none.
TEST_F(Files, OpenRecentTellsFilesOfTheSameNameApartByTheirFolders) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("old")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("new")));
  ASSERT_TRUE(window->SaveTo(Path("old/room.lvl")));
  ASSERT_TRUE(window->SaveTo(Path("new/room.lvl")));
  ASSERT_TRUE(window->SaveTo(Path("hall.lvl")));
  QCoreApplication::processEvents();  // the menu is rebuilt after the save
  QStringList texts;
  for (QAction* action : window->recentFiles().menu()->actions()) texts << action->text();
  ASSERT_GE(texts.size(), 3);
  // The latest save comes first: hall.lvl, then the room in "new", then the one in "old". Only the
  // two rooms share a name, so only they show a folder.
  EXPECT_EQ(texts[0], QStringLiteral("&1 hall.lvl"));
  EXPECT_EQ(texts[1], QStringLiteral("&2 room.lvl — ") + Path("new"));
  EXPECT_EQ(texts[2], QStringLiteral("&3 room.lvl — ") + Path("old"));
}

TEST_F(Files, UnsavedChangesAreAskedAboutBeforeTheyAreLost) {
  PaintWallAt({3, 3});
  const Board drawn = document().board();
  {
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Cancel); });
    // False tells the caller to stop what it was about to do; true, as after Save and Discard
    // below, lets it go on.
    EXPECT_FALSE(window->KeepOrDiscardChanges());
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_EQ(document().board(), drawn);
  {
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Cancel); });
    EXPECT_FALSE(window->close()) << "closing asks too, and Cancel keeps the window";
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_TRUE(window->isVisible());
  // Save goes through Save As for a new level; with a file name it saves there.
  ASSERT_TRUE(window->SaveTo(Path("kept.lvl")));
  PaintWallAt({5, 5});
  {
    // The level has a file by now, so Save writes there and no file dialog follows the box.
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Save); });
    EXPECT_TRUE(window->KeepOrDiscardChanges());
  }
  EXPECT_EQ(ReadBytes(Path("kept.lvl")),
            LevelDocumentBytes(document().board(), {}, LevelFormat::LevelFile));
  PaintWallAt({6, 6});
  {
    // Discard lets the caller go on but does not write: the file still lacks the wall at (6, 6),
    // so it differs from the board.
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Discard); });
    EXPECT_TRUE(window->KeepOrDiscardChanges());
  }
  EXPECT_NE(ReadBytes(Path("kept.lvl")),
            LevelDocumentBytes(document().board(), {}, LevelFormat::LevelFile));
}

// Each answer of the unsaved-changes box has a key: Alt+S saves, Alt+D discards.
TEST_F(Files, TheUnsavedChangesBoxAnswersToItsKeys) {
  ASSERT_TRUE(window->SaveTo(Path("kept.lvl")));
  // The order matters: the first pass leaves the file equal to the board, and the second adds a
  // wall that the file must not get.
  const struct {
    Qt::Key key;
    bool saved;
  } cases[] = {{Qt::Key_S, true}, {Qt::Key_D, false}};
  int cell = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    // A new cell on each pass, (3, 3) and then (4, 4), so that there is a change to ask about.
    PaintWallAt({cell, cell});
    ++cell;
    ModalDriver driver([&c](QWidget* modal) {
      ASSERT_TRUE(WaitUntilActive(modal));
      QTest::keyClick(modal, c.key, Qt::AltModifier);
      // The box may close a little after the key press, so its end is waited for before the
      // driver's function returns.
      EXPECT_TRUE(QTest::qWaitFor([modal] { return !modal->isVisible(); }, 2000));
    });
    EXPECT_TRUE(window->KeepOrDiscardChanges());
    EXPECT_EQ(ReadBytes(Path("kept.lvl")) ==
                  LevelDocumentBytes(document().board(), {}, LevelFormat::LevelFile),
              c.saved);
  }
}

TEST_F(Files, AFileChangedOnDiskIsNoticedBeforeItIsOverwritten) {
  ASSERT_TRUE(window->SaveTo(Path("shared.lvl")));
  // 256 bytes, the size of the file just saved, so the size alone does not give the change away.
  const QByteArray theirs(256, '\x01');
  WriteBytes(Path("shared.lvl"), theirs);
  PaintWallAt({3, 3});
  {
    ModalDriver driver([](QWidget* modal) {
      EXPECT_TRUE(
          qobject_cast<QMessageBox*>(modal)->text().contains(QStringLiteral("changed on disk")));
      Press(modal, QMessageBox::Cancel);
    });
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_EQ(ReadBytes(Path("shared.lvl")), theirs);
  EXPECT_TRUE(window->isWindowModified());
  {
    // The same save asks again, because Cancel left both the file and the unsaved change as they
    // were.
    ModalDriver driver([](QWidget* modal) { Press(modal, QStringLiteral("Overwrite")); });
    EXPECT_TRUE(window->Save());
  }
  EXPECT_EQ(ReadBytes(Path("shared.lvl")),
            LevelDocumentBytes(document().board(), {}, LevelFormat::LevelFile));
  // Saved by us: the next save asks nothing.
  PaintWallAt({4, 4});
  EXPECT_TRUE(window->Save());
}

TEST_F(Files, ABadFileIsReportedByNameAndLeavesTheEditorAsItWas) {
  ASSERT_TRUE(window->SaveTo(Path("good.lvl")));
  PaintWallAt({3, 3});
  const Board drawn = document().board();
  // The number of undo steps is compared as well: a file that failed to open must not clear the
  // history.
  const int steps = document().undoStack().count();
  WriteBytes(Path("short.lvl"), QByteArray(100, '\0'));
  WriteBytes(Path("bad.txt"), QByteArray("################\n#@.E\n"));
  const struct {
    QString file;
    QString problem;
  } cases[] = {{Path("short.lvl"), QStringLiteral("holds 100 bytes")},
               {Path("bad.txt"), QStringLiteral(":2:")},
               {Path("missing.lvl"), QStringLiteral("does not exist")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    QString shown;
    ModalDriver driver([&shown](QWidget* modal) {
      // The drawing is unsaved, yet the box that comes is the error. A question about the changes
      // would have no OK button, and Press would fail on it.
      shown = qobject_cast<QMessageBox*>(modal)->text();
      Press(modal, QMessageBox::Ok);
    });
    EXPECT_FALSE(window->OpenFile(c.file));
    EXPECT_TRUE(shown.contains(c.file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(c.problem)) << shown.toStdString();
    EXPECT_EQ(document().board(), drawn);
    EXPECT_EQ(document().fileName(), Path("good.lvl"));
    EXPECT_EQ(document().undoStack().count(), steps);
    EXPECT_TRUE(window->isWindowModified());
  }
}

TEST_F(Files, AFailedSaveKeepsTheLevelUnsaved) {
  PaintWallAt({3, 3});
  ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
  // The name is that of a folder, which cannot be written as a file.
  EXPECT_FALSE(window->SaveTo(dir.path()));
  EXPECT_EQ(driver.Handled(), 1);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(document().fileName().isEmpty());
}

// A FIFO has a reader here, so that a save that wrote into it would not hang the test but show
// up in what the reader got; saving must refuse it without writing or waiting.
TEST_F(Files, SavingOntoAFifoIsRefusedWithoutWaiting) {
  PaintWallAt({3, 3});
  const QString fifo = Path("pipe.lvl");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // With O_NONBLOCK, opening a FIFO for reading succeeds at once; without it, open() would wait
  // for a writer.
  const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  QString shown;
  ModalDriver driver([&shown](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    Press(modal, QMessageBox::Ok);
  });
  EXPECT_FALSE(window->SaveTo(fifo));
  EXPECT_TRUE(shown.contains(QStringLiteral("not a regular file"))) << shown.toStdString();
  shown.clear();
  // The driver answers one box for each time it is armed, and the export below brings a second
  // one. Handled() counts both.
  driver.Rearm();
  EXPECT_FALSE(window->ExportPng(fifo));
  EXPECT_TRUE(shown.contains(QStringLiteral("not a regular file"))) << shown.toStdString();
  EXPECT_EQ(driver.Handled(), 2);
  char byte = 0;
  // read() gives 0 on a FIFO that is empty and has no writer; a byte left by a save would give 1.
  EXPECT_EQ(read(reader, &byte, 1), 0) << "something was written into the FIFO";
  close(reader);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(document().fileName().isEmpty());
}

TEST_F(Files, TheTitleAndHintAreKeptThroughOpenAndSaveAndAreOneUndoStep) {
  const QString text = Path("noted.txt");
  // The middle line is neither title nor hint. It is kept as a comment and must still be there
  // after the save.
  WriteBytes(text, QByteArray("; title: Noted\n; kept as it is\n; hint: go right\n") +
                       LevelDocumentBytes(AsciiBoard({"#@.E#"}), {}, LevelFormat::LevelText));
  ASSERT_TRUE(window->OpenFile(text));
  EXPECT_EQ(document().notes().title, "Noted");
  EXPECT_EQ(document().notes().hint, "go right");
  LevelTextNotes notes = document().notes();
  notes.hint = "go right twice";
  document().EditNotes(notes);
  EXPECT_TRUE(window->isWindowModified());
  ASSERT_TRUE(window->Save());
  const LevelContent saved = ReadLevelDocument(text);
  EXPECT_EQ(saved.notes.title, "Noted");
  EXPECT_EQ(saved.notes.hint, "go right twice");
  EXPECT_EQ(saved.notes.comments, std::vector<std::string>{"kept as it is"});
  // One undo brings back the old hint, although the change has been saved in the meantime.
  document().undoStack().undo();
  EXPECT_EQ(document().notes().hint, "go right");
}

// A level file holds only the board: saving a title and hint into one asks first, and notes
// that no file holds keep the level marked as changed, so that closing asks too.
TEST_F(Files, NotesThatALevelFileCannotHoldAreNeverLostWithoutAWord) {
  // The notes are the change to be saved here; no cell is painted in this test.
  LevelTextNotes notes;
  notes.title = "Ferry";
  notes.hint = "Push the block into the water.";
  document().EditNotes(notes);
  const QString level = Path("untitled.lvl");
  QString asked;
  {
    ModalDriver driver([&asked](QWidget* modal) {
      asked = qobject_cast<QMessageBox*>(modal)->text();
      Press(modal, QMessageBox::Cancel);
    });
    EXPECT_FALSE(window->SaveTo(level));
    EXPECT_EQ(driver.Handled(), 1);
  }
  // The box names what the file would lose, here both notes.
  EXPECT_TRUE(asked.contains(QStringLiteral("title, hint"))) << asked.toStdString();
  EXPECT_FALSE(QFile::exists(level)) << "Cancel wrote the file";
  EXPECT_TRUE(window->isWindowModified());

  {
    // The board is written and the file becomes the document's, but the window stays modified,
    // which is what makes close() ask below.
    ModalDriver driver([](QWidget* modal) { Press(modal, QStringLiteral("Save the Board Only")); });
    EXPECT_TRUE(window->SaveTo(level));
  }
  EXPECT_EQ(ReadBytes(level), LevelDocumentBytes(document().board(), {}, LevelFormat::LevelFile));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("untitled.lvl[*] — Velmora Editor"));
  EXPECT_TRUE(window->isWindowModified()) << "the title and hint are in no file";
  {
    ModalDriver driver([](QWidget* modal) { Press(modal, QMessageBox::Cancel); });
    EXPECT_FALSE(window->close()) << "closing must ask about the notes";
    EXPECT_EQ(driver.Handled(), 1);
  }
  EXPECT_TRUE(window->isVisible());

  // Saved as a level text instead, after the offered name (the same name, as a text).
  ModalDriver* next = nullptr;
  QString offered;
  // One driver answers two dialogs in turn, first the question and then the file dialog. Its
  // function cannot use the driver while that is still being made, so it goes through `next`,
  // which is set before Save() opens anything.
  ModalDriver driver([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      offered = dialog->selectedFiles().value(0);
      // Chooses another name than the one offered, so that the file read below shows which of the
      // two was used.
      dialog->selectFile(Path("ferry.txt"));
      QMetaObject::invokeMethod(dialog, "accept");  // a protected slot
      return;
    }
    Press(modal, QStringLiteral("Save as Level Text…"));
    // Arms the driver again for the file dialog that this button leads to; without it that dialog
    // would stay open and Save() would not return.
    next->Rearm();
  });
  next = &driver;
  // The document's file is a .lvl, so a plain Save asks about the notes as SaveTo did.
  EXPECT_TRUE(window->Save());
  EXPECT_EQ(driver.Handled(), 2);
  EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("untitled.txt"));
  const LevelContent saved = ReadLevelDocument(Path("ferry.txt"));
  EXPECT_EQ(saved.notes, notes);
  EXPECT_EQ(saved.board, document().board());
  EXPECT_EQ(document().fileName(), Path("ferry.txt"));
  EXPECT_FALSE(window->isWindowModified());
}

// A stored solution is the solver's to find again, not the designer's writing: a level file
// may go without it, and nothing asks.
TEST_F(Files, AStoredSolutionAloneIsNoNoteToAskAbout) {
  const QString text = Path("solved.txt");
  WriteBytes(text, QByteArray("; solution: RR\n") +
                       LevelDocumentBytes(AsciiBoard({"#@.E#"}), {}, LevelFormat::LevelText));
  ASSERT_TRUE(window->OpenFile(text));
  ASSERT_EQ(document().notes().solution, "RR");
  // Would close a box and count it, so that an unexpected question shows up as a failed check and
  // not as a test that hangs.
  const DialogCloser refusals;
  EXPECT_TRUE(window->SaveTo(Path("solved.lvl")));
  EXPECT_EQ(refusals.closed(), 0);
  // Unlike a title or hint, a solution that the file leaves out does not keep the level marked as
  // changed.
  EXPECT_FALSE(window->isWindowModified());
}

TEST_F(Files, ANewLevelWithNotesIsOfferedAsALevelText) {
  LevelTextNotes notes;
  notes.title = "Ferry";
  document().EditNotes(notes);
  EXPECT_EQ(QFileInfo(OfferedSaveName()).fileName(), QStringLiteral("untitled.txt"));
}

// A Latin-1 "café.lvl" is not UTF-8: Qt's own conversions would name another file. The editor
// keeps the name's bytes when it opens, saves, lists and is dropped such a file.
TEST_F(Files, ANameThatIsNotUtf8IsOpenedSavedListedAndDroppedAsItIs) {
  // The folder's name is encoded as Qt does it, and the file's name is added as raw bytes. The
  // standard streams below take such a name as it is, so they check the editor without going
  // through its own conversions.
  const std::string bytes = QFile::encodeName(dir.path()).toStdString() + "/caf\xe9.lvl";
  const Board level = AsciiBoard({"#####", "#@.E#", "#####"});
  {
    std::ofstream out(bytes, std::ios::binary);
    out.write(reinterpret_cast<const char*>(level.cells.data()), cellCount);
  }
  const QString name = NameFromBytes(bytes);
  const DialogCloser refusals;  // none expected: a box would say that a file was not found
  ASSERT_TRUE(window->OpenFile(name));
  EXPECT_EQ(document().board(), level);
  // The title shows U+FFFD for the byte that cannot be decoded, while the name the document keeps
  // still has the byte, as the saves below show.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("caf\uFFFD.lvl[*] — Velmora Editor"));

  PaintWallAt({3, 3});
  ASSERT_TRUE(window->Save());
  std::ifstream in(bytes, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved,
            std::string(reinterpret_cast<const char*>(document().board().cells.data()), cellCount));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList())
      << "a file of another name was written (Qt cannot list the right one)";

  ASSERT_FALSE(window->recentFiles().files().isEmpty());
  EXPECT_EQ(NameBytes(window->recentFiles().files().front()), bytes);
  QCoreApplication::processEvents();  // the menu is rebuilt after the save
  // Starts a new level first, so that the document's file name can come back only through the menu
  // entry.
  window->NewLevel();
  QAction* entry = nullptr;
  for (QAction* action : window->recentFiles().menu()->actions()) {
    if (action->text().endsWith(QStringLiteral("caf\uFFFD.lvl"))) entry = action;
  }
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_EQ(NameBytes(document().fileName()), bytes);

  window->NewLevel();
  QMimeData data;
  // The URL is put together from the bytes, \xe9 becoming %E9 and the slashes staying as they are.
  // QUrl::fromLocalFile() would encode the name as UTF-8 and point to another file.
  data.setUrls(
      {QUrl(QStringLiteral("file://") +
            QString::fromLatin1(QByteArray::fromStdString(bytes).toPercentEncoding("/")))});
  const QPoint at = window->rect().center();
  // A drop is preceded by a drag that enters the window, and the window says there whether it
  // takes the data.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  QCoreApplication::processEvents();  // the drop opens the file once it has ended
  EXPECT_EQ(NameBytes(document().fileName()), bytes);
  // The wall was painted and saved above, so the board comes from the file and not from the new
  // level.
  EXPECT_EQ(document().board()(3, 3), Wall);
  EXPECT_EQ(refusals.closed(), 0);
}

// File > Copy Web Link puts a link on the clipboard that carries the board to the web edition:
// by default the installed page, as velmora-level link, or the page the settings give.
TEST_F(Files, CopyWebLinkCarriesTheBoardToTheWebEdition) {
  PaintWallAt({3, 3});
  ASSERT_TRUE(window->CopyWebLink());
  const QString link = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(link.startsWith(QStringLiteral("file:///"))) << link.toStdString();
  EXPECT_TRUE(link.contains(QStringLiteral("/index.html#level="))) << link.toStdString();
  EXPECT_TRUE(link.startsWith(EditorWindow::WebLinkPage()));
  // Reading the link back gives the same board, so the whole board is in the part after #level=.
  EXPECT_EQ(LevelFromWebLink(link.toStdString()), document().board());

  // The setting takes effect on the next copy, in the window that is already open.
  QSettings().setValue(QStringLiteral("webLinkPage"),
                       QStringLiteral("https://example.org/velmora/index.html"));
  ASSERT_TRUE(window->CopyWebLink());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
      QStringLiteral("https://example.org/velmora/index.html#level=")));

  // A page that has a fragment of its own cannot start a link: said so, nothing copied.
  QSettings().setValue(QStringLiteral("webLinkPage"), QStringLiteral("https://example.org/#x"));
  QString shown;
  {
    ModalDriver driver([&shown](QWidget* modal) {
      shown = qobject_cast<QMessageBox*>(modal)->text();
      Press(modal, QMessageBox::Ok);
    });
    EXPECT_FALSE(window->CopyWebLink());
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("https://example.org/#x"))) << shown.toStdString();
  // The clipboard still holds the link copied before, as a copy that fails must not replace it.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
      QStringLiteral("https://example.org/velmora/")));
  // The tests of one run share their settings, so the page is removed again and a later test finds
  // the default.
  QSettings().remove(QStringLiteral("webLinkPage"));
}

TEST_F(Files, ExportGifShowsTheSolutionAtTheScaleChosen) {
  document().Reset(AsciiBoard({"#@.E#"}), {}, QString(), LevelFormat::LevelFile, {});
  // The export shows the solution that the search finds, so the search for the new board has to
  // end first.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->verdictSearch().searching(); }, 20000));
  ASSERT_TRUE(window->ExportGif(Path("solution.gif")));
  const QByteArray gif = ReadBytes(Path("solution.gif"));
  EXPECT_TRUE(gif.startsWith("GIF89a"));
  EXPECT_EQ(QImage(Path("solution.gif")).size(), QSize(256, 256)) << "1x, not the zoom (2x)";
  // Scale 3 gives 3 x 256 = 768 pixels a side, with the window's zoom still at 2.
  ASSERT_TRUE(window->ExportGif(Path("large.gif"), 3));
  EXPECT_EQ(QImage(Path("large.gif")).size(), QSize(768, 768));
}

// The export dialog asks for the scale too, at 1× unless chosen otherwise, as the level tool's
// render draws, whatever zoom the board is shown at.
TEST_F(Files, ExportPngDrawsTheBoardAtTheScaleChosenInTheDialog) {
  PaintWallAt({3, 3});
  // With a file name given, the export asks nothing and draws at 1x: 16 cells of 16 pixels are 256
  // a side.
  ASSERT_TRUE(window->ExportPng(Path("board.png")));
  EXPECT_EQ(QImage(Path("board.png")).size(), QSize(256, 256));

  QAction* exportPng = nullptr;
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Export PNG…"))
      exportPng = action;
  }
  ASSERT_NE(exportPng, nullptr);
  int offered = 0;
  ModalDriver driver([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The choice of scale is a box inside the file dialog, found by its object name.
    auto* scale = dialog->findChild<QComboBox*>(QStringLiteral("scale"));
    ASSERT_NE(scale, nullptr);
    // Read before it is changed, to check the scale that a user who chooses nothing would get.
    offered = scale->currentData().toInt();
    // Looks the entry up by the scale stored with it, so its place in the list does not matter.
    scale->setCurrentIndex(scale->findData(3));
    dialog->selectFile(Path("large.png"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  exportPng->trigger();
  EXPECT_EQ(driver.Handled(), 1);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(QImage(Path("large.png")).size(), QSize(768, 768));
}

// The Open dialog offers the two kinds of level the documentation gives and names them as
// such, not by a picture format that 256 bytes of tile codes resemble.
TEST_F(Files, TheOpenDialogNamesLevelsAsLevels) {
  // Gives the dialog a real level to list, so that the type and the column widths are checked on
  // an entry.
  WriteBytes(Path("room.lvl"), LevelDocumentBytes(NewLevelBoard(), {}, LevelFormat::LevelFile));
  ASSERT_TRUE(window->OpenFile(Path("room.lvl")));
  QStringList filters;
  QString type;
  ModalDriver driver([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    ASSERT_NE(dialog->iconProvider(), nullptr);
    type = dialog->iconProvider()->type(QFileInfo(Path("room.lvl")));
    // Every column of the details is as wide as its entries need: none cut short.
    dialog->setViewMode(QFileDialog::Detail);
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    // The file model reads the folder in the background, so the rows may come after the dialog has
    // opened.
    EXPECT_TRUE(QTest::qWaitFor(
        [details] { return details->model()->rowCount(details->rootIndex()) > 0; }, 5000));
    // Gives the view a moment to fit its columns to the rows that have just arrived.
    QTest::qWait(50);
    const QAbstractItemModel& model = *details->model();
    // Starts at 1: column 0 holds the file names and is left out of the check.
    for (int column = 1; column < details->header()->count(); ++column) {
      for (int row = 0; row < model.rowCount(details->rootIndex()); ++row) {
        const QString text = model.index(row, column, details->rootIndex()).data().toString();
        EXPECT_GE(details->header()->sectionSize(column),
                  details->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
      }
    }
    dialog->reject();
  });
  QAction* open = nullptr;
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Open…")) open = action;
  }
  ASSERT_NE(open, nullptr);
  // Returns once the driver has rejected the dialog, so `filters` and `type` are filled in for the
  // checks below.
  open->trigger();
  EXPECT_EQ(driver.Handled(), 1);
  EXPECT_EQ(type, QStringLiteral("Velmora level"));
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.front(), QStringLiteral("Velmora levels (*.lvl *.txt)"));
  EXPECT_FALSE(filters.join(QLatin1Char(' ')).contains(QStringLiteral(".vlv")))
      << filters.join(QStringLiteral(";;")).toStdString();
}

}  // namespace
}  // namespace velmora::editor::test
