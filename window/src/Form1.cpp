// The game window: owns the rules' data, shows the board in 256 picture cells, takes the keys.
#include "velmora/Form1.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "velmora/Dialogs.h"
#include "velmora/KeyMap.h"
#include "velmora/TileSheet.h"

namespace velmora {

Form1::Form1(QWidget* parent)
    : QWidget(parent), PictureClip1([]() -> const QImage& { return TileSheet(); }), Image1(*this) {
  setWindowTitle(QString::fromLatin1(applicationTitle));
  setWindowIcon(WindowIcon());
  setFixedSize(clientWidth, clientHeight);
  setFocusPolicy(Qt::StrongFocus);
}

void Form1::HandleLoad() {
  SetUpBoardView();
  LoadLevel(AskLevelFileName());
  DrawBoard();
  LocatePlayer();
}

void Form1::SetUpBoardView() {
  PictureClip1.SetClipWidth(tileSize);
  PictureClip1.SetClipHeight(tileSize);
  for (int i = 1; i < cellCount; ++i) {
    Image1.Load(i);
    Image1.SetVisible(i, true);
    Image1.SetTop(i, i & 240);
    Image1.SetLeft(i, (i & 15) * tileSize);
  }
}

void Form1::DrawBoard() {
  // Column by column, each column from the top.
  for (int x = 0; x < boardSize; ++x) {
    for (int y = 0; y < boardSize; ++y) {
      const QPoint origin = TileOrigin(board(x, y));
      PictureClip1.SetClipTop(origin.y());
      PictureClip1.SetClipLeft(origin.x());
      Image1.SetPicture(boardSize * y + x, PictureClip1.ClippedPicture());
    }
  }
}

void Form1::ShowWinMessage() { ShowWinMessageBox(this); }

void Form1::keyPressEvent(QKeyEvent* event) {
  const auto key = VirtualKeyCode(event->key());
  if (!key) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Auto-repeated key-downs are moves like any other.
  const std::int16_t shift = ShiftState(event->modifiers());
  HandleKeyDown(*key, shift);
  event->accept();
}

void Form1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Above a device pixel ratio of 1 every sheet pixel becomes a block of screen pixels; smoothing
  // would blur the tiles' one-pixel lines.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Image1.Paint(painter, event->rect());
}

}  // namespace velmora
