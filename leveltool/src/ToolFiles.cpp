// The tool's inputs (levels by name, as files or texts) and outputs (never the wrong file).
#include "ToolFiles.h"

#include <cstdio>

#include "Command.h"
#include "CommandLine.h"
#include "velmora/OutputFile.h"

namespace velmora::tool {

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

std::string LevelFileBytes(const Board& board) {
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
  std::fflush(stdout);
  std::fprintf(stderr, "velmora-level: warning: %s\n", message.c_str());
}

}  // namespace velmora::tool
