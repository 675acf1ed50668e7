// File names as the editor keeps them: Qt strings that hold the system's bytes exactly, so that
// a name that is not UTF-8 is opened, saved, listed and dropped as it is.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

class QUrl;

namespace velmora::editor {

// A name's bytes as text: valid UTF-8 as its characters, each other byte as an escape
// (utf8::EscapedText). Qt's own conversions (QFile::decodeName, QFileInfo) would turn such a
// byte into U+FFFD and so name another file; names are taken apart here instead.
QString NameFromBytes(std::string_view bytes);
// The bytes of a name that NameFromBytes made, or of any other name, as UTF-8.
std::string NameBytes(const QString& name);

// The command line as the system gave it, argv[0] first, with every byte kept.
QStringList ArgumentNames(int argc, char** argv);
// The local file that a dropped or pasted URL names, bytes kept; empty for any other URL.
QString NameFromUrl(const QUrl& url);

// For a person: each byte that is not UTF-8 shown as U+FFFD.
QString ShownName(const QString& name);
// The name after its last '/'.
QString BaseName(const QString& name);
// The folder the name is in: everything before its last '/', "." where it has none.
QString FolderName(const QString& name);
// The name from the root, without "." or ".." parts or doubled '/'; symbolic links are kept.
QString AbsoluteName(const QString& name);
// The name with the extension of its base name (from its last '.') replaced by `extension`,
// or `extension` added where it has none: "room.lvl" and ".txt" make "room.txt".
QString WithExtension(const QString& name, const QString& extension);

}  // namespace velmora::editor
