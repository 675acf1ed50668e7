// How the editor words what it tells a designer.
#include "Wording.h"

#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString Sentence(const QString& text) {
  if (text.isEmpty() || !text[0].isLower()) return text;
  return text[0].toUpper() + text.mid(1);
}

QString FindingText(const LevelFinding& finding) {
  const QString message = QString::fromStdString(finding.message);
  if (!finding.cell) return Sentence(message);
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

}  // namespace velmora::editor
