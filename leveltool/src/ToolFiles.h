// Reading the tool's inputs with clear errors, and writing its outputs whole or not at all.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <string>

#include "velmora/Board.h"

namespace velmora::tool {

// Reads a level file as the game does; throws LevelFileError naming the file and the problem.
Board ReadLevel(const QString& fileName);

// Reads a whole text file, or standard input for "-". Throws ToolError for a missing,
// unreadable or implausibly large file.
std::string ReadTextFile(const QString& fileName);

// How error messages name a text input: its file name, or "standard input" for "-".
std::string TextSourceName(const QString& fileName);

// Writes a file through a temporary file in the same folder that replaces it only once it is
// complete, so that a failure leaves the old file as it was and no temporary behind. `write`
// puts the content into the device and returns false if that failed. Throws ToolError.
void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write);
void WriteFileAtomically(const QString& fileName, const QByteArray& content);

// The 256 bytes of a level file holding `board`.
QByteArray LevelFileBytes(const Board& board);

// Writes text to standard output; throws ToolError if it cannot.
void WriteStandardOutput(const std::string& text);

}  // namespace velmora::tool
