// The files opened or saved lately: a list in the settings, newest first, and the Open Recent
// menu that offers them.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace velmora::editor {

class RecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr int maxFiles = 8;

  // Fills `menu`, which the caller places and owns, with the list as the settings hold it.
  explicit RecentFiles(QMenu* menu, QObject* parent = nullptr);

  // Absolute names, newest first.
  QStringList files() const;
  // Puts the file first in the list, or moves it there.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

  QMenu* menu() const { return menu_; }

 signals:
  // An entry of the menu was chosen; the name is absolute.
  void fileChosen(const QString& fileName);

 private:
  void Store(const QStringList& list);
  void UpdateMenu();

  QMenu* menu_;
};

}  // namespace velmora::editor
