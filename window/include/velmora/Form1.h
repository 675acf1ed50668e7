// The game window: owns the rules' data, shows the board in 256 picture cells, takes the keys.
#pragma once

#include <QWidget>

#include "velmora/PictureCells.h"
#include "velmora/PictureClip.h"
#include "velmora/Rules.h"

namespace velmora {

class Form1 : public QWidget, public Rules {
  Q_OBJECT

 public:
  static constexpr int clientWidth = 387;
  static constexpr int clientHeight = 281;

  // The window as designed: caption, icon, fixed client size, the sheet holder and picture
  // cell 0. Nothing is loaded or shown yet.
  explicit Form1(QWidget* parent = nullptr);

  // Start-up, before the window is first shown: sets up the sheet holder and the picture cells,
  // asks for the level file, loads and draws it and finds the player. Throws LevelFileError
  // (with board, startBoard and the position untouched) when the named file cannot be used.
  void HandleLoad();

  // The part of start-up that comes before the prompt: the sheet holder cuts 16 x 16 tiles, and
  // picture cells 1 to 255 are created, made visible and placed in their rows and columns.
  void SetUpBoardView();

  // Gives every picture cell the tile of its board cell's code. The repaint follows from the
  // event loop, for the cells whose picture changed.
  void DrawBoard() override;
  void ShowWinMessage() override;

  PictureClip PictureClip1;
  PictureCells Image1;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
