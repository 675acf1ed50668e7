// The tool's inputs (levels by name, as files or texts) and outputs (never the wrong file).
#include "ToolFiles.h"

#include <sys/stat.h>

#include <cstdio>

#include "Command.h"
#include "CommandLine.h"
#include "velmora/OutputFile.h"

namespace velmora::tool {

// Stands between the commands and the library's file code: it turns arguments into file names,
// passes on warnings, and rethrows write failures as ToolError. Two guards examine an output and
// act only if it would replace an existing file. They have to run before WriteOutput, and
// RefuseOutputOverInput also needs the level to be read already, since it compares with the
// identity kept in the source.
LevelSource ReadLevelInput(const QString& argument, bool asText) {
  LevelSource source =
      ReadLevelSource(FileName(argument), asText ? LevelSourceKind::Text : LevelSourceKind::ByName);
  for (const std::string& warning : source.warnings) Warn(warning);
  return source;
}

std::string InputName(const QString& argument) { return SourceName(FileName(argument)); }

void WriteOutput(const QString& argument, std::string_view content) {
  try {
    WriteOutputFile(FileName(argument), content);
  } catch (const OutputFileError& error) {
    throw ToolError(error.what());
  }
}

void ReplaceTextOnlyWithForce(const QString& command, const QString& output, bool force,
                              OutputContent content) {
  // --force lifts this guard alone; RefuseOutputOverInput takes no such flag.
  if (force) return;
  const std::string name = FileName(output);
  if (ClassifyOutput(name) != OutputKind::ReplacedFile) return;
  if (content == OutputContent::LevelText || IsLevelTextName(name)) {
    throw ToolError(command.toStdString() + ": '" + name +
                    "' exists and may hold a hand-written text; give --force to replace it");
  }
}

void RefuseOutputOverInput(const QString& command, const QString& output, const QString& inputName,
                           const LevelSource& input) {
  const std::string name = FileName(output);
  // Without a recorded identity for the input there is nothing to compare.
  if (!input.file || ClassifyOutput(name) != OutputKind::ReplacedFile) return;
  struct stat info {};
  // stat follows symbolic links, and hard links share an inode, so another name for the input
  // still gives the input's identity.
  if (::stat(name.c_str(), &info) != 0) return;  // the writer says what is wrong with it
  const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
  if (identity == *input.file) {
    throw ToolError(
        command.toStdString() + ": '" + name + "' is the level it reads (" +
        (FileName(inputName) == "-" ? "from standard input" : "'" + FileName(inputName) + "'") +
        "); writing it would destroy the level, so write to another file");
  }
}

QCommandLineOption ForceOption(const QString& replaced) {
  return QCommandLineOption(
      QStringLiteral("force"),
      QStringLiteral("Replace %1 if it is an existing level text.").arg(replaced));
}

std::string LevelFileBytes(const Board& board) {
  // The length is a count of cells, so this is right only while a cell is one byte.
  return std::string(reinterpret_cast<const char*>(board.cells.data()), board.cells.size());
}

void WriteStandardOutput(std::string_view text) {
  try {
    WriteOutputFile("-", text);
  } catch (const OutputFileError& error) {
    throw ToolError(error.what());
  }
}

void Warn(const std::string& message) {
  // Buffered output goes out first, so that the warning appears after it where both streams share
  // a terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "velmora-level: warning: %s\n", message.c_str());
}

}  // namespace velmora::tool
