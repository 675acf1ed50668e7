// How the editor words what it tells a designer.
#include "Wording.h"

#include <QKeySequence>

#include "velmora/KeyMap.h"
#include "velmora/Moves.h"
#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

// A string_view need not end in a NUL, so the size goes along with the pointer.
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString Sentence(const QString& text) {
  // The empty check must come first, as text[0] needs a character. Text starting with a digit or a
  // bracket is not lower case and comes back unchanged.
  if (text.isEmpty() || !text[0].isLower()) return text;
  return text[0].toUpper() + text.mid(1);
}

QString FindingText(const LevelFinding& finding) {
  const QString message = QString::fromStdString(finding.message);
  if (!finding.cell) return Sentence(message);
  // The message is appended, not passed to arg(), so a "%1" inside it stays as it is.
  return QStringLiteral("(%1, %2): ").arg(finding.cell->x).arg(finding.cell->y) + message;
}

QString TileText(TileCode code) {
  const QString name = QString::fromStdString(TileDisplayName(code));
  if (const TileInfo* tile = FindTile(code)) {
    return QStringLiteral("%1: %2 (code %3)")
        .arg(name, FromView(tile->description))
        .arg(static_cast<int>(code));
  }
  return QStringLiteral("%1: inert, looks like %2")
      .arg(name, QString::fromStdString(TileDisplayName(ShownCode(code))));
}

QString StepText(KeyCode key, bool pushed) {
  // The key's name as keyboards label it, found through the key map that play-test uses.
  QString name = QString(QLatin1Char(MoveLetter(key)));
  // VirtualKeyCode only maps from Qt keys to codes, so the four arrows are tried in turn; a code
  // that none of them gives keeps its move letter.
  for (const Qt::Key qtKey : {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
    if (VirtualKeyCode(qtKey) == key) name = QKeySequence(qtKey).toString();
  }
  return pushed ? QStringLiteral("push ") + name : name;
}

}  // namespace velmora::editor
