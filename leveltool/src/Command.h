// The subcommands of velmora-level, and the error type that ends one with exitError.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

#include "ExitStatus.h"

namespace velmora::tool {

// Any failure the user can do something about: bad arguments, unreadable or bad input,
// unwritable output. main() prints it to stderr and exits with exitError.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit ToolError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct Command {
  const char* name;
  const char* summary;
  // Takes the arguments after the subcommand's name; returns the exit status.
  int (*run)(const QStringList& arguments);
};

int RunCheck(const QStringList& arguments);
int RunGenerate(const QStringList& arguments);
int RunHint(const QStringList& arguments);
int RunLink(const QStringList& arguments);
int RunNew(const QStringList& arguments);
int RunPack(const QStringList& arguments);
int RunPlay(const QStringList& arguments);
int RunRate(const QStringList& arguments);
int RunRender(const QStringList& arguments);
int RunSolve(const QStringList& arguments);
int RunUnpack(const QStringList& arguments);
int RunVerify(const QStringList& arguments);

}  // namespace velmora::tool
