// The palette: the 17 named tiles with their pictures, names and keys, and "Other code…" for
// the inert codes 17 to 255.
#include "TilePalette.h"

#include <QInputDialog>
#include <QPainter>
#include <QPixmap>

#include "LookAlikes.h"

#include "velmora/TileSheet.h"
#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

constexpr int codeRole = Qt::UserRole;

// The tile at twice its size, with the board view's mark when it looks like another tile.
QIcon TileIcon(TileCode code) {
  const QImage tile = TileImage(code);
  QImage icon = tile.scaled(tile.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(QImage::Format_RGB32);
  const std::string mark = LookAlikeMark(code);
  if (!mark.empty()) {
    QPainter painter(&icon);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    const QString text = QString::fromStdString(mark);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-2, 0, 2, 0);
    const QRect at(QPoint(1, 1), box.size());
    painter.fillRect(at, QColor(255, 0, 255, 200));
    painter.setPen(Qt::white);
    painter.drawText(at, Qt::AlignCenter, text);
  }
  return QIcon(QPixmap::fromImage(icon));
}

QString OtherText(int code) {
  return code < namedTileCodes ? QStringLiteral("Other code… (17–255)")
                               : QStringLiteral("Code %1 (other code…)").arg(code);
}

}  // namespace

TilePalette::TilePalette(QWidget* parent) : QListWidget(parent) {
  setIconSize(QSize(2 * tileSize, 2 * tileSize));
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  for (const TileInfo& tile : tileTable) {
    auto* item = new QListWidgetItem(
        TileIcon(tile.code),
        QStringLiteral("%1   %2")
            .arg(QString::fromLatin1(tile.name.data(), static_cast<qsizetype>(tile.name.size())))
            .arg(QLatin1Char(tile.character)),
        this);
    item->setData(codeRole, static_cast<int>(tile.code));
    item->setToolTip(QString::fromLatin1(tile.description.data(),
                                         static_cast<qsizetype>(tile.description.size())) +
                     QStringLiteral(" (key %1)").arg(QLatin1Char(tile.character)));
  }
  other_ = new QListWidgetItem(TileIcon(TileCode{17}), OtherText(0), this);
  other_->setData(codeRole, -1);
  other_->setToolTip(QStringLiteral("an inert code from 17 to 255 (key Ctrl+K)"));
  SetCurrent(current_);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int code = item->data(codeRole).toInt();
    if (code < 0)
      AskForOtherCode();
    else
      SetCurrent(static_cast<TileCode>(code));
  });
}

void TilePalette::SetCurrent(TileCode code) {
  const bool changed = code != current_;
  current_ = code;
  QListWidgetItem* row = code < namedTileCodes ? item(code) : other_;
  other_->setText(OtherText(code));
  if (code >= namedTileCodes) other_->setIcon(TileIcon(code));
  setCurrentItem(row);
  if (changed) emit currentCodeChanged(code);
}

void TilePalette::AskForOtherCode() {
  bool ok = false;
  const int start = current_ >= namedTileCodes ? current_ : namedTileCodes;
  const int code = QInputDialog::getInt(this, QStringLiteral("Other code"),
                                        QStringLiteral("Tile code (17 to 255, inert in the game):"),
                                        start, namedTileCodes, 255, 1, &ok);
  if (ok)
    SetCurrent(static_cast<TileCode>(code));
  else
    SetCurrent(current_);
}

}  // namespace velmora::editor
