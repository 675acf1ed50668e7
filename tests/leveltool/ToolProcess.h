// Running velmora-level as a child process from the tests, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <string>

namespace velmora::test {

struct Outcome {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  std::string Err() const { return err.toStdString(); }
};

// `inChild` runs in the child just before velmora-level starts, e.g. to set resource limits.
inline Outcome RunTool(const QStringList& arguments, const QByteArray& input = {},
                       const std::function<void()>& inChild = {}) {
  QProcess process;
  if (inChild) process.setChildProcessModifier(inChild);
  process.start(QStringLiteral(VELMORA_LEVEL_PATH), arguments);
  Outcome outcome;
  if (!process.waitForStarted(10000)) {
    ADD_FAILURE() << "velmora-level did not start";
    return outcome;
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << "velmora-level did not finish normally";
    return outcome;
  }
  outcome.exitCode = process.exitCode();
  outcome.out = process.readAllStandardOutput();
  outcome.err = process.readAllStandardError();
  return outcome;
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The names in a folder, hidden ones included, to catch temporary files left behind.
inline QStringList Listing(const QString& folder) {
  QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

}  // namespace velmora::test
