// The machine-state window's registers: eax to ebp in hexadecimal, the six
// general registers that changed since the state shown last drawn in red (the
// state compared with moves on only when EIP moved), and the flags Carry,
// Parity, Zero, Sign, Single step and Overflow as check marks.
#pragma once

#include "platform/debugapi/debug_types.h"

#include <QWidget>
#include <optional>

class QTreeWidget;

namespace scrib {

class RegistersWindow : public QWidget {
public:
    static constexpr QRgb kChangedColour = qRgb(255, 64, 64);

    explicit RegistersWindow(QWidget* parent = nullptr);

    // Shows the window with a stop's registers.
    void showState(const platform::debugapi::Context& context);
    QTreeWidget* table() const { return table_; }

private:
    QTreeWidget* table_;
    std::optional<platform::debugapi::Context> compared_; // the state changes are seen against
    std::optional<platform::debugapi::Context> shown_;
};

} // namespace scrib
