// Qt key events in the Windows virtual-key numbering that the key handler understands.
#include "velmora/KeyMap.h"

#include "velmora/Rules.h"

namespace velmora {

std::optional<std::int16_t> VirtualKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_R: return KeyR;
    default: return std::nullopt;
  }
}

std::int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) state |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) state |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) state |= 4;
  return static_cast<std::int16_t>(state);
}

}  // namespace velmora
