// Command-line arguments as Qt strings that keep every byte, so that file names stay exact.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace velmora::tool {

// The argument as text that keeps its bytes (utf8::EscapedText): UTF-8 decoded, each other byte
// the lone surrogate U+DC00 + byte, which ArgumentBytes gives back.
QString ArgumentText(const char* argument);

// The exact bytes of an argument that ArgumentText made (or of any other text, as UTF-8).
std::string ArgumentBytes(const QString& text);

// ArgumentText of argv[1] to argv[argc - 1].
QStringList ArgumentList(int argc, char* argv[]);

}  // namespace velmora::tool
