// The palette: the 17 named tiles with their pictures, names and keys, and "Other code…" for
// the inert codes 17 to 255.
#pragma once

#include <QListWidget>

#include "velmora/TileCode.h"

namespace velmora::editor {

class TilePalette : public QListWidget {
  Q_OBJECT

 public:
  explicit TilePalette(QWidget* parent = nullptr);

  TileCode current() const { return current_; }
  // Selects `code`; a code from 17 to 255 selects the "Other code" row and shows its number.
  void SetCurrent(TileCode code);
  // Asks for a code from 17 to 255 and selects it; does nothing if the user cancels.
  void AskForOtherCode();

 signals:
  void currentCodeChanged(velmora::TileCode code);

 private:
  QListWidgetItem* other_ = nullptr;
  TileCode current_ = Wall;
};

}  // namespace velmora::editor
