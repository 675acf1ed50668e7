// The editor window's file commands: new, open, save, save as, export, and the guards that keep
// unsaved changes and other people's changes on disk from being lost.
#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImageWriter>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>
#include <utility>

#include "EditorWindow.h"
#include "FileDialogs.h"
#include "FileNames.h"
#include "NotesDialog.h"
#include "Wording.h"
#include "velmora/BoardAnimation.h"
#include "velmora/NewLevel.h"
#include "velmora/TileSheet.h"
#include "velmora/WebLink.h"

namespace velmora::editor {

namespace {

// The settings' page that web links start with; none for the installed one.
const QString webLinkPageKey = QStringLiteral("webLinkPage");

// The one local file that a drag carries, if it carries exactly one.
QString DroppedName(const QMimeData* data) {
  // Anything other than exactly one URL gives an empty name, which both drag handlers treat as
  // nothing to open. Two files dropped together are refused, rather than one of them being picked.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  return NameFromUrl(data->urls().front());
}

}  // namespace

// The dialog edits a copy of the notes, so cancelling it leaves the document untouched. EditNotes
// runs only after the dialog has been accepted.
void EditorWindow::AskForNotes() {
  LevelTextNotes notes = document_.notes();
  if (AskForTitleAndHint(this, notes)) document_.EditNotes(notes);
}

// Replaces the document without asking, so a caller that must protect unsaved changes goes through
// AskForNew. The empty file name matters later: it makes Save turn to SaveAs, and the export
// commands offer a name built from "untitled".
void EditorWindow::NewLevel() {
  document_.Reset(NewLevelBoard(), {}, QString(), LevelFormat::LevelFile, QByteArray());
  UpdateTitle();
}

void EditorWindow::AskForNew() {
  if (KeepOrDiscardChanges()) NewLevel();
}

// Settles unsaved changes first, then shows the request dialog, and hands over to GenerateLevel
// only when a request was chosen. Cancelling the dialog keeps the previously remembered request.
void EditorWindow::AskToGenerate() {
  if (!KeepOrDiscardChanges()) return;
  // The last request again, with a new seed: each one gives a level of its own.
  GenerateOptions request = generateRequest_;
  request.seed = DefaultGenerateRequest().seed;
  const std::optional<GenerateOptions> chosen = AskForGenerateRequest(this, request);
  if (!chosen) return;
  // Remembered before the attempt, so that a request that fails is offered again next time and can
  // be adjusted instead of typed anew.
  generateRequest_ = *chosen;
  GenerateLevel(*chosen);
}

// Runs the generator with the verdict search stopped and replaces the document only once a level
// has been made. Both failure paths, a thrown exception and the NotMet outcome, start the search
// again on the board that is still open, report the reason and return false.
bool EditorWindow::GenerateLevel(const GenerateOptions& request) {
  if (mode_ != Mode::Edit) LeaveMode();
  // The cores go to the generator's own searches meanwhile.
  verdict_.Stop();
  Generated level;
  try {
    level = GenerateWithProgress(this, request);
  } catch (const std::exception& error) {
    // The document does not change on this path, so the search stopped above has to be started
    // again here; otherwise the old board would be left without a running search.
    verdict_.Start(document_.board());
    ShowError(tr("Cannot Generate Level"), QString::fromLocal8Bit(error.what()));
    return false;
  }
  if (level.outcome == GenerateOutcome::NotMet) {
    verdict_.Start(document_.board());
    ShowError(tr("Cannot Generate Level"),
              tr("%1; no level was made").arg(QString::fromStdString(level.reason)));
    return false;
  }
  // The empty name and empty bytes mark a level that no file holds. The request is passed along
  // with the level because the notes record how to make it again.
  document_.Reset(level.board, GeneratedNotes(level, request), QString(), LevelFormat::LevelFile,
                  QByteArray());
  UpdateTitle();
  const QString made = tr("Generated in %1 tries: %2 key presses, difficulty score %3")
                           .arg(level.tries)
                           .arg(level.solution.size())
                           .arg(level.score);
  // A run that was cut short still delivers a level, so it counts as success and differs only in
  // the words added to the message.
  statusBar()->showMessage(
      level.outcome == GenerateOutcome::CutShort ? made + tr(" (stopped before all tries)") : made);
  return true;
}

// The question about unsaved changes comes before the file dialog, so a refusal there ends the
// command before a name is picked. The dialog starts in the folder of the open file, or gets an
// empty start when the level has no file.
void EditorWindow::AskToOpen() {
  if (!KeepOrDiscardChanges()) return;
  const QString start =
      document_.fileName().isEmpty() ? QString() : ShownName(FolderName(document_.fileName()));
  const QString fileName = AskForLevelFile(this, LevelDialog::Open, start);
  if (!fileName.isEmpty()) OpenFile(fileName);
}

// An event that is not accepted here is refused by Qt, so the pointer already shows during the
// drag that play-test and the solution view take no files.
void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (mode_ == Mode::Edit && !DroppedName(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event) {
  const QString fileName = DroppedName(event->mimeData());
  if (mode_ != Mode::Edit || fileName.isEmpty()) return;
  event->acceptProposedAction();
  // After the drop has ended: the question about unsaved changes must not hold up the program
  // the file was dragged from.
  QMetaObject::invokeMethod(
      this,
      [this, fileName] {
        if (KeepOrDiscardChanges()) OpenFile(fileName);
      },
      Qt::QueuedConnection);
}

// Reads the whole file before touching any state: when ReadLevelDocument throws, the mode, the
// document and the recent files are still as they were.
bool EditorWindow::OpenFile(const QString& fileName) {
  LevelContent content;
  try {
    content = ReadLevelDocument(fileName);
  } catch (const LevelDocumentError& error) {
    ShowError(tr("Cannot Open Level"), QString::fromLocal8Bit(error.what()));
    return false;
  }
  // Done after the read has succeeded, so a file that cannot be read does not end a running
  // play-test.
  if (mode_ != Mode::Edit) LeaveMode();
  // The bytes as read are kept with the document. SaveTo compares them with the file on disk to
  // notice that someone else has written it.
  document_.Reset(content.board, content.notes, fileName, content.format, content.bytes);
  UpdateTitle();
  recentFiles_->Add(fileName);
  QStringList warnings;
  for (const QString& warning : content.warnings) warnings << Sentence(warning);
  // Shown without a time limit, unlike the messages after saving, so the warnings stay until
  // another message replaces them.
  if (!warnings.isEmpty()) statusBar()->showMessage(warnings.join(QLatin1Char(' ')));
  return true;
}

// Saves to the document's own file, or asks for a name when it has none. False covers a cancelled
// dialog as well as a failed write, and KeepOrDiscardChanges relies on that.
bool EditorWindow::Save() {
  if (document_.fileName().isEmpty()) return SaveAs();
  return SaveTo(document_.fileName());
}

bool EditorWindow::SaveAs() {
  QString start = document_.fileName();
  // A new level with notes is offered as a level text, the one format that holds them.
  if (start.isEmpty())
    start = DesignersNotes(document_.notes()) == LevelTextNotes{} ? tr("untitled.lvl")
                                                                  : tr("untitled.txt");
  const QString fileName = AskForLevelName(start);
  if (fileName.isEmpty()) return false;
  return SaveTo(fileName);
}

QString EditorWindow::AskForLevelName(const QString& start) {
  return AskForLevelFile(this, LevelDialog::Save, start);
}

// Escape, the Cancel button and closing the box all end in the last return, so an answer that is
// not one of the two added buttons saves nothing.
EditorWindow::NotesAnswer EditorWindow::AskAboutNotes(const QString& fileName) {
  QMessageBox box(QMessageBox::Warning, tr("Title and Hint Not Saved"),
                  tr("A level file holds only the board: the title, hint and comments would not "
                     "be saved in '%1'.")
                      .arg(ShownName(BaseName(fileName))),
                  QMessageBox::Cancel, this);
  box.setInformativeText(tr("A level text (.txt) holds them as well as the board."));
  QPushButton* text = box.addButton(tr("Save as Level &Text…"), QMessageBox::AcceptRole);
  QPushButton* board = box.addButton(tr("Save the &Board Only"), QMessageBox::DestructiveRole);
  box.setDefaultButton(text);
  box.exec();
  if (box.clickedButton() == text) return NotesAnswer::SaveText;
  if (box.clickedButton() == board) return NotesAnswer::BoardOnly;
  return NotesAnswer::Cancel;
}

// The guards run before anything is written: first notes that the format cannot hold, then a file
// changed on disk. Only after a successful write are the document marked as saved, the title
// updated and the name added to the recent files. Any refusal or error returns false with the
// document still unsaved.
bool EditorWindow::SaveTo(const QString& fileName) {
  const LevelFormat format = FormatForName(fileName);
  // Notes that the file cannot hold are never dropped without a word.
  if (format == LevelFormat::LevelFile && DesignersNotes(document_.notes()) != LevelTextNotes{}) {
    switch (AskAboutNotes(fileName)) {
      case NotesAnswer::SaveText: {
        // The dialog shows names as text only: a name that is not UTF-8 is offered as near as
        // it can be, never as another existing file's.
        const QString text =
            AskForLevelName(ShownName(WithExtension(fileName, QStringLiteral(".txt"))));
        // Starts over with the new name, so the format is worked out again and the disk check
        // applies to that file. If the user picks a level file name once more, the question about
        // the notes returns.
        return !text.isEmpty() && SaveTo(text);
      }
      // Leaves the switch and goes on to the disk check; the notes stay in the document.
      case NotesAnswer::BoardOnly: break;
      case NotesAnswer::Cancel: return false;
    }
  }
  // Someone else may have written the file since it was opened or last saved here: say so
  // before replacing their work. A file that is gone has nothing to lose.
  if (AbsoluteName(fileName) == AbsoluteName(document_.fileName())) {
    const QByteArray onDisk = CurrentFileBytes(fileName);
    if (!onDisk.isNull() && onDisk != document_.fileBytes()) {
      QMessageBox box(QMessageBox::Warning, tr("File Changed on Disk"),
                      tr("'%1' has changed on disk since it was opened here.\n"
                         "Overwrite it with the level as drawn?")
                          .arg(ShownName(fileName)),
                      QMessageBox::Cancel, this);
      QPushButton* overwrite = box.addButton(tr("&Overwrite"), QMessageBox::DestructiveRole);
      box.setDefaultButton(QMessageBox::Cancel);
      box.exec();
      if (box.clickedButton() != overwrite) return false;
    }
  }
  const QByteArray bytes = LevelDocumentBytes(document_.board(), document_.notes(), format);
  try {
    WriteDocumentFile(fileName, bytes);
  } catch (const LevelDocumentError& error) {
    ShowError(tr("Cannot Save Level"), QString::fromLocal8Bit(error.what()));
    return false;
  }
  // Hands over the very bytes that were written, so that the next save finds the disk unchanged
  // and does not take this save for someone else's.
  document_.MarkSaved(fileName, format, bytes);
  UpdateTitle();
  recentFiles_->Add(fileName);
  const QString name = ShownName(BaseName(fileName));
  // Asked after MarkSaved, so that the message describes the save just made, including one where
  // the user chose the board only.
  statusBar()->showMessage(document_.notesUnsaved()
                               ? tr("Saved %1 without the title and hint").arg(name)
                               : tr("Saved %1").arg(name),
                           4000);
  return true;
}

bool EditorWindow::KeepOrDiscardChanges() {
  if (!document_.modified()) return true;
  const QString name = document_.fileName().isEmpty() ? tr("the new level")
                                                      : ShownName(BaseName(document_.fileName()));
  QMessageBox box(QMessageBox::Warning, tr("Unsaved Changes"),
                  tr("Save the changes to %1 first?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  // Cancel has Escape; Save and Discard get Alt+S and Alt+D where the platform's texts have no
  // key of their own (most give Discard none, some give Save none either).
  for (const auto& [button, text] : {std::pair{QMessageBox::Save, tr("&Save")},
                                     std::pair{QMessageBox::Discard, tr("&Discard")}}) {
    // Never null here, since both buttons were among the standard ones given to the box.
    QAbstractButton* shown = box.button(button);
    if (!shown->text().contains(QLatin1Char('&'))) shown->setText(text);
  }
  const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
  // Passes on the result of Save: if the user cancels the name dialog or the write fails, the
  // caller must not go on, or the changes would be lost.
  if (answer == QMessageBox::Save) return Save();
  return answer == QMessageBox::Discard;
}

// Offers the level's own name with the new extension, or "untitled" plus the extension, such as
// "untitled.png", for a level without a file.
std::optional<ExportChoice> EditorWindow::AskForExportName(const QString& title,
                                                           const QString& extension,
                                                           const QString& filter) {
  const QString start = document_.fileName().isEmpty()
                            ? tr("untitled") + extension
                            : ShownName(WithExtension(document_.fileName(), extension));
  return AskForExport(this, title, start, filter);
}

void EditorWindow::AskToExportPng() {
  const std::optional<ExportChoice> choice =
      AskForExportName(tr("Export PNG"), QStringLiteral(".png"), tr("PNG pictures (*.png)"));
  if (choice) ExportPng(choice->fileName, choice->scale);
}

void EditorWindow::AskToExportGif() {
  const std::optional<ExportChoice> choice = AskForExportName(
      tr("Export Solution as GIF"), QStringLiteral(".gif"), tr("GIF animations (*.gif)"));
  if (choice) ExportGif(choice->fileName, choice->scale);
}

// Reads the settings on each call, so a page entered in AskForWebLinkPage counts from the next
// link on. An empty or absent setting falls back to the installed page, turned into an encoded
// file URL.
QString EditorWindow::WebLinkPage() {
  const QString page = QSettings().value(webLinkPageKey).toString();
  if (!page.isEmpty()) return page;
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_WEB_INDEX)).toString(QUrl::FullyEncoded);
}

bool EditorWindow::CopyWebLink() {
  try {
    // The link is built in full before the clipboard is touched, so a page that cannot start a
    // link leaves the clipboard's contents alone.
    const std::string link = WebLink(document_.board(), WebLinkPage().toStdString());
    QGuiApplication::clipboard()->setText(QString::fromStdString(link));
  } catch (const WebLinkError& error) {
    ShowError(tr("Cannot Copy Web Link"),
              tr("the web link page '%1' cannot start a link: %2 (File > Web Link Page)")
                  .arg(WebLinkPage(), QString::fromStdString(error.what())));
    return false;
  }
  statusBar()->showMessage(tr("Copied a web link that opens the level in the web edition"), 4000);
  return true;
}

void EditorWindow::AskForWebLinkPage() {
  bool ok = false;
  const QString page = QInputDialog::getText(
      this, tr("Web Link Page"),
      tr("The web edition's page (index.html) that links start with; empty for the installed "
         "one:"),
      QLineEdit::Normal, QSettings().value(webLinkPageKey).toString(), &ok);
  // An empty text is a valid answer, meaning the installed page, so only ok tells it from a
  // cancelled dialog. Trimming makes an entry of nothing but spaces count as empty too.
  if (ok) QSettings().setValue(webLinkPageKey, page.trimmed());
}

bool EditorWindow::ExportGif(const QString& fileName, int scale) {
  const Verdict& verdict = verdict_.current();
  // Without a solved verdict there are no moves to record, so the export stops before anything is
  // written.
  if (verdict.state != Verdict::State::Solved) {
    ShowError(tr("Cannot Export GIF"), tr("there is no solution to show yet"));
    return false;
  }
  AnimationOptions options;
  options.scale = scale;
  QByteArray bytes;
  try {
    // Plays the moves on the verdict's own board, the one they were found for. The animation is
    // encoded in memory first, so a failure there leaves an existing file of that name as it was.
    bytes = EncodeBoardAnimation(RecordPlay(verdict.board, verdict.moves), options);
    WriteDocumentFile(fileName, bytes);
  } catch (const LevelDocumentError& error) {
    ShowError(tr("Cannot Export GIF"), QString::fromLocal8Bit(error.what()));
    return false;
  } catch (const std::exception& error) {
    ShowError(tr("Cannot Export GIF"),
              tr("cannot encode the animation: %1").arg(QString::fromLocal8Bit(error.what())));
    return false;
  }
  statusBar()->showMessage(tr("Exported %1").arg(ShownName(BaseName(fileName))), 4000);
  return true;
}

// Draws the document's board, not the one on view, so an export during a play-test still shows the
// level as drawn. As with the GIF, encoding goes to memory and the file is written only when that
// has succeeded.
bool EditorWindow::ExportPng(const QString& fileName, int scale) {
  // The board as the game shows it, each sheet pixel as scale × scale pixels.
  const QImage picture = RenderBoard(document_.board(), scale);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(picture)) {
    ShowError(tr("Cannot Export PNG"),
              tr("cannot encode the picture: %1").arg(writer.errorString()));
    return false;
  }
  try {
    WriteDocumentFile(fileName, bytes);
  } catch (const LevelDocumentError& error) {
    ShowError(tr("Cannot Export PNG"), QString::fromLocal8Bit(error.what()));
    return false;
  }
  statusBar()->showMessage(tr("Exported %1").arg(ShownName(BaseName(fileName))), 4000);
  return true;
}

}  // namespace velmora::editor
