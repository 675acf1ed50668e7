// The tool's inputs (levels by name, as files or texts) and outputs (never the wrong file).
#pragma once

#include <QCommandLineOption>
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

// What a command writes to its output, for the rule of ReplaceTextOnlyWithForce.
enum class OutputContent { LevelText, Other };

// Refuses, before anything is written, to replace a level text that may have been written by
// hand, unless `force`: an existing regular file for a command that writes a level text, and an
// existing regular file whose name ends in .txt for any other. Throws ToolError naming `command`.
void ReplaceTextOnlyWithForce(const QString& command, const QString& output, bool force,
                              OutputContent content);

// Refuses an output that is the very file (by device and inode, through any link) that `input`
// was read from: writing it would destroy the input. Throws ToolError naming `command`.
void RefuseOutputOverInput(const QString& command, const QString& output, const QString& inputName,
                           const LevelSource& input);

// The --force option of the commands that may replace a level text.
QCommandLineOption ForceOption(const QString& replaced);

// The 256 bytes of a level file holding `board`.
std::string LevelFileBytes(const Board& board);

// Writes text to standard output; throws ToolError if it cannot.
void WriteStandardOutput(std::string_view text);

// Prints "velmora-level: warning: MESSAGE" to standard error.
void Warn(const std::string& message);

}  // namespace velmora::tool
