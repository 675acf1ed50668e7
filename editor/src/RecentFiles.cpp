// The files opened or saved lately: a list in the settings, newest first, and the Open Recent
// menu that offers them.
#include "RecentFiles.h"

#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>
#include <QSettings>

namespace velmora::editor {

namespace {

const QString settingsKey = QStringLiteral("recentFiles");

// "&1 room.lvl": the entry's number, which is also its key, and the file's name.
QString EntryText(int index, const QString& fileName) {
  return QStringLiteral("&%1 %2").arg(index + 1).arg(QFileInfo(fileName).fileName());
}

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
  UpdateMenu();
}

QStringList RecentFiles::files() const { return QSettings().value(settingsKey).toStringList(); }

void RecentFiles::Add(const QString& fileName) {
  QStringList list = files();
  const QString path = QFileInfo(fileName).absoluteFilePath();
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > maxFiles) list.removeLast();
  Store(list);
}

void RecentFiles::Remove(const QString& fileName) {
  QStringList list = files();
  list.removeAll(QFileInfo(fileName).absoluteFilePath());
  Store(list);
}

void RecentFiles::Store(const QStringList& list) {
  QSettings().setValue(settingsKey, list);
  // Later, not now: this may run from an action of the menu itself, which rebuilding deletes.
  QMetaObject::invokeMethod(this, &RecentFiles::UpdateMenu, Qt::QueuedConnection);
}

void RecentFiles::UpdateMenu() {
  menu_->clear();
  const QStringList list = files();
  for (int i = 0; i < list.size(); ++i) {
    const QString file = list[i];
    menu_->addAction(EntryText(i, file), this, [this, file] { emit fileChosen(file); });
  }
  if (list.isEmpty()) menu_->addAction(tr("(none)"))->setEnabled(false);
}

}  // namespace velmora::editor
