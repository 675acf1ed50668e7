// The game's three dialogs: the start-up prompt, the win message and the start-up error report.
#include "velmora/Dialogs.h"

#include <QFile>
#include <QInputDialog>
#include <QMessageBox>

namespace velmora {

std::string AskLevelFileName() {
  // No parent: the game window is not on the screen yet, and the prompt is the first thing the
  // user sees, at the window system's default place.
  bool ok = false;
  const QString name =
      QInputDialog::getText(nullptr, QString::fromLatin1(applicationTitle),
                            QStringLiteral("Filename:"), QLineEdit::Normal, QString(), &ok);
  if (!ok) return {};
  return QFile::encodeName(name).toStdString();
}

void ShowWinMessageBox(QWidget* parent) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(applicationTitle),
                  QStringLiteral("You have won this level!"), QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

int ReportStartupError(const QString& problem, std::FILE* err) {
  const QString text = QStringLiteral("Velmora cannot start: %1.").arg(problem);
  std::fprintf(err, "velmora: %s\n", text.toLocal8Bit().constData());
  std::fflush(err);
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(applicationTitle), text,
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return 1;
}

}  // namespace velmora
