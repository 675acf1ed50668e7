// Qt key events in the Windows virtual-key numbering that the key handler understands.
#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

namespace velmora {

// The virtual key code of a Qt key, for the five keys the game knows (the arrows and R), or
// nothing for every other key. R is the same key with and without Shift or Caps Lock.
std::optional<std::int16_t> VirtualKeyCode(int qtKey);

// The modifier state in the Windows numbering (Shift 1, Ctrl 2, Alt 4). The game ignores it, but
// the key handler takes it.
std::int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace velmora
