// The dialog for a level's title and hint, which level texts keep.
#include "NotesDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora::editor {

// Runs a modal form on copies of the title and hint, and writes them back into `notes` only after
// OK, so cancelling leaves the caller's notes untouched.
bool AskForTitleAndHint(QWidget* parent, LevelTextNotes& notes) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QDialog::tr("Title and Hint"));
  auto* title = new QLineEdit(QString::fromStdString(notes.title));
  title->setObjectName(QStringLiteral("title"));
  auto* hint = new QPlainTextEdit(QString::fromStdString(notes.hint));
  hint->setObjectName(QStringLiteral("hint"));
  // Otherwise Tab would put a tab character into the hint instead of moving on to the buttons.
  hint->setTabChangesFocus(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The form's layout makes the widgets children of the dialog, so they are deleted with it on
  // return.
  auto* form = new QFormLayout(&dialog);
  form->addRow(QDialog::tr("&Title:"), title);
  form->addRow(QDialog::tr("&Hint:"), hint);
  form->addRow(
      new QLabel(QDialog::tr("Kept in level texts (.txt); a level file holds only the board.")));
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  notes.title = title->text().toStdString();
  notes.hint = hint->toPlainText().toStdString();
  return true;
}

}  // namespace velmora::editor
