// The files opened or saved lately: a list in the settings, newest first, and the Open Recent
// menu that offers them.
#include "RecentFiles.h"

#include <QDir>
#include <QMenu>
#include <QMetaObject>
#include <QSettings>
#include <algorithm>
#include <string_view>

#include "FileNames.h"

namespace velmora::editor {

namespace {

const QString settingsKey = QStringLiteral("recentFiles");

// "&1 room.lvl": the entry's number, which is also its key, and the file's name; with its
// folder where another entry has the same name ("&2 room.lvl — ~/levels/old").
QString EntryText(int index, const QStringList& list) {
  const QString& fileName = list[index];
  QString text = ShownName(BaseName(fileName));
  const auto sameName = [&fileName](const QString& other) {
    return other != fileName && BaseName(other) == BaseName(fileName);
  };
  if (std::any_of(list.begin(), list.end(), sameName)) {
    QString folder = ShownName(FolderName(fileName));
    const QString home = QDir::homePath();
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
      folder = QLatin1Char('~') + folder.mid(home.size());
    text += QStringLiteral(" — ") + folder;
  }
  // A '&' of the name is no key.
  return QStringLiteral("&%1 ").arg(index + 1) +
         text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
  UpdateMenu();
}

QStringList RecentFiles::files() const {
  // Kept as bytes, since names need not be UTF-8; a list of text is from an older editor.
  QStringList list;
  for (const QVariant& entry : QSettings().value(settingsKey).toList()) {
    if (entry.typeId() == QMetaType::QByteArray) {
      const QByteArray bytes = entry.toByteArray();
      list << NameFromBytes(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } else {
      list << entry.toString();
    }
  }
  return list;
}

void RecentFiles::Add(const QString& fileName) {
  QStringList list = files();
  const QString path = AbsoluteName(fileName);
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > maxFiles) list.removeLast();
  Store(list);
}

void RecentFiles::Remove(const QString& fileName) {
  QStringList list = files();
  list.removeAll(AbsoluteName(fileName));
  Store(list);
}

void RecentFiles::Store(const QStringList& list) {
  QVariantList entries;
  for (const QString& name : list) entries << QByteArray::fromStdString(NameBytes(name));
  QSettings().setValue(settingsKey, entries);
  // Later, not now: this may run from an action of the menu itself, which rebuilding deletes.
  QMetaObject::invokeMethod(this, &RecentFiles::UpdateMenu, Qt::QueuedConnection);
}

void RecentFiles::UpdateMenu() {
  menu_->clear();
  const QStringList list = files();
  for (int i = 0; i < list.size(); ++i) {
    const QString file = list[i];
    QAction* entry =
        menu_->addAction(EntryText(i, list), this, [this, file] { emit fileChosen(file); });
    entry->setToolTip(ShownName(file));
    entry->setStatusTip(ShownName(file));
  }
  if (list.isEmpty()) menu_->addAction(tr("(none)"))->setEnabled(false);
}

}  // namespace velmora::editor
