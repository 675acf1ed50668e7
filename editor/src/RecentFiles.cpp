// The files opened or saved lately: a list in the settings, newest first, and the Open Recent
// menu that offers them.
#include "RecentFiles.h"

#include <QMenu>
#include <QMetaObject>
#include <QSettings>
#include <string_view>

#include "FileNames.h"

namespace velmora::editor {

namespace {

const QString settingsKey = QStringLiteral("recentFiles");

// "&1 room.lvl": the entry's number, which is also its key, and the file's name.
QString EntryText(int index, const QString& fileName) {
  return QStringLiteral("&%1 %2").arg(index + 1).arg(ShownName(BaseName(fileName)));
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
    menu_->addAction(EntryText(i, file), this, [this, file] { emit fileChosen(file); });
  }
  if (list.isEmpty()) menu_->addAction(tr("(none)"))->setEnabled(false);
}

}  // namespace velmora::editor
