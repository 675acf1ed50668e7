// The palette: the 17 named tiles with their pictures, names and keys, and "Other code…" for
// the inert codes 17 to 255.
#include "TilePalette.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>

#include "LookAlikes.h"
#include "velmora/TileSheet.h"
#include "velmora/TileTable.h"

namespace velmora::editor {

namespace {

// Lays out checkable tile buttons in an exclusive group whose ids are the tile codes, with one
// extra button for all the codes beyond the named ones. A click arrives as an id and either
// selects that code or opens the number dialog. Both ways end in SetCurrent, which keeps
// `current_`, the checked button and the extra button's text in step, and emits currentCodeChanged
// only when the code differs.
constexpr int columns = 2;
// One above 255, the highest code the dialog accepts, so it cannot clash with a code's id.
constexpr int otherId = 256;

// Passes the length along, since a string view need not end in a zero byte.
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tile at twice its size, with the board view's mark when it looks like another tile.
QIcon TileIcon(TileCode code) {
  const QImage tile = TileImage(code);
  // The fast transformation doubles the pixels without blurring them; the conversion gives
  // QPainter a format it can draw on, which an indexed image is not.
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
  return code < namedTileCodes ? QStringLiteral("Other code…")
                               : QStringLiteral("Code %1…").arg(code);
}

QToolButton* MakeButton(const QIcon& icon, const QString& text, const QString& tip) {
  auto* button = new QToolButton;
  button->setIcon(icon);
  button->setIconSize(QSize(2 * tileSize, 2 * tileSize));
  button->setText(text);
  button->setToolTip(tip);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setCheckable(true);
  button->setAutoRaise(true);
  // A click on a tile leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

}  // namespace

TilePalette::TilePalette(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setSpacing(2);
  for (const TileInfo& tile : tileTable) {
    QToolButton* button = MakeButton(
        TileIcon(tile.code),
        QStringLiteral("%1  %2").arg(FromView(tile.displayName)).arg(QLatin1Char(tile.character)),
        QStringLiteral("%1: %2 (key %3)")
            .arg(FromView(tile.displayName), FromView(tile.description))
            .arg(QLatin1Char(tile.character)));
    if (tile.code == Player) {
      button->setToolTip(button->toolTip() +
                         QStringLiteral("; painting it moves the figure, Ctrl+click places "
                                        "another player, which the game takes as a wall"));
    }
    group_.addButton(button, tile.code);
    grid->addWidget(button, tile.code / columns, tile.code % columns);
  }
  other_ = MakeButton(TileIcon(TileCode{17}), OtherText(0),
                      QStringLiteral("an inert code from 17 to 255 (Ctrl+K)"));
  group_.addButton(other_, otherId);
  // Codes 0 to 16 fill the rows up to row 8, column 0, so this button takes row 8, column 1.
  grid->addWidget(other_, namedTileCodes / columns, namedTileCodes % columns);
  // The empty row below takes the spare height and keeps the buttons together at the top.
  grid->setRowStretch(namedTileCodes / columns + 1, 1);
  group_.setExclusive(true);
  // Checks the first button; the code is unchanged, so no signal is sent.
  SetCurrent(current_);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == otherId)
      AskForOtherCode();
    else
      SetCurrent(static_cast<TileCode>(id));
  });
}

QToolButton* TilePalette::button(TileCode code) const {
  // The cast holds because MakeButton creates every button in the group.
  return code < namedTileCodes ? static_cast<QToolButton*>(group_.button(code)) : other_;
}

void TilePalette::SetCurrent(TileCode code) {
  const bool changed = code != current_;
  current_ = code;
  other_->setText(OtherText(code));
  // Selecting a named tile resets the text but leaves the icon of the last other code.
  if (code >= namedTileCodes) other_->setIcon(TileIcon(code));
  button(code)->setChecked(true);
  if (changed) emit currentCodeChanged(code);
}

void TilePalette::AskForOtherCode() {
  bool ok = false;
  const int start = current_ >= namedTileCodes ? current_ : namedTileCodes;
  const int code = QInputDialog::getInt(this, QStringLiteral("Other code"),
                                        QStringLiteral("Tile code (17 to 255, inert in the game):"),
                                        start, namedTileCodes, 255, 1, &ok);
  // The click has already checked the "Other code" button, so on cancel selecting the current code
  // again puts the check mark back.
  SetCurrent(ok ? static_cast<TileCode>(code) : current_);
}

}  // namespace velmora::editor
