// The tool's inputs (levels by name, as files or texts) and outputs (never the wrong file).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "velmora/Board.h"
#include "velmora/LevelSource.h"

namespace velmora::tool {

// Reads the level that a command-line argument names: a text for a name ending in .txt or with
// `asText`, a level file otherwise; "-" is standard input. Prints the reader's warnings to
// standard error. Throws LevelFileError or LevelTextError, which name the file and the problem.
LevelSource ReadLevelInput(const QString& argument, bool asText);

// How messages name the input that an argument names ("standard input" for "-").
std::string InputName(const QString& argument);

// Writes an output named on the command line: "-" and /dev/stdout are standard output, a FIFO
// or character device is written into, a regular file is replaced whole (see OutputFile.h).
// Throws ToolError.
void WriteOutput(const QString& argument, std::string_view content);

// The 256 bytes of a level file holding `board`.
std::string LevelFileBytes(const Board& board);

// Writes text to standard output; throws ToolError if it cannot.
void WriteStandardOutput(std::string_view text);

// Prints "velmora-level: warning: MESSAGE" to standard error.
void Warn(const std::string& message);

}  // namespace velmora::tool
