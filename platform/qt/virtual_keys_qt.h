// The one table between Qt's keys and the virtual-key codes of the key bindings.
#pragma once

#include <Qt>

namespace platform {

// 0 for a key that has no virtual-key code.
int virtualKeyFromQt(int qtKey);
// Qt::Key_unknown for a code that has no Qt key.
Qt::Key qtKeyFromVirtualKey(int virtualKey);

} // namespace platform
