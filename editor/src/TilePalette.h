// The palette: the 17 named tiles with their pictures, names and keys, and "Other code…" for
// the inert codes 17 to 255.
#pragma once

#include <QButtonGroup>
#include <QToolButton>
#include <QWidget>

#include "velmora/TileCode.h"

namespace velmora::editor {

class TilePalette : public QWidget {
  Q_OBJECT

 public:
  explicit TilePalette(QWidget* parent = nullptr);

  TileCode current() const { return current_; }
  // Selects `code`; a code from 17 to 255 selects the "Other code" button and shows its number.
  void SetCurrent(TileCode code);
  // Asks for a code from 17 to 255 and selects it; does nothing if the user cancels.
  void AskForOtherCode();
  // The button of a named code, or of "Other code" for 17 to 255.
  QToolButton* button(TileCode code) const;

 signals:
  void currentCodeChanged(velmora::TileCode code);

 private:
  QButtonGroup group_;
  QToolButton* other_ = nullptr;
  TileCode current_ = Wall;
};

}  // namespace velmora::editor
