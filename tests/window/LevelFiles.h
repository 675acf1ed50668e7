// Level files for window tests, written into a temporary folder that lives as long as the test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "velmora/Board.h"

namespace velmora::test {

class LevelFolder {
 public:
  LevelFolder() { EXPECT_TRUE(dir_.isValid()); }

  // Writes `bytes` to `name` in the folder and returns its full path.
  QString Write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
  }
  QString Write(const QString& name, const Board& board) const {
    return Write(name, QByteArray(reinterpret_cast<const char*>(board.cells.data()), cellCount));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace velmora::test
