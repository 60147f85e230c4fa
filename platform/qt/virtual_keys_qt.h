// The one table between Qt's keys and the virtual-key codes of the key bindings.
#pragma once

#include <Qt>

namespace platform {

// 0 for a key that has no virtual-key code.
int virtualKeyFromQt(int qtKey);
// Qt::Key_unknown for a code that has no Qt key.
Qt::Key qtKeyFromVirtualKey(int virtualKey);

} // namespace platform

class QKeyEvent;

namespace platform {

// The key of a key event as a virtual-key code, and its modifiers as the
// command table's bits: 0x01 Control, 0x02 Alt, 0x04 Shift.
int virtualKeyOf(const QKeyEvent& event);
unsigned modifierBitsOf(Qt::KeyboardModifiers modifiers);

} // namespace platform
