/*
 * Timer ticks drive look(), which shows or hides one Qt tooltip and switches the timer between its
 * slow and fast intervals. hide() undoes both, and setActive(false) uses it too.
 */
#include "debugger/ui/value_tooltip.h"

#include "debugger/ui/debugger_windows.h"

#include <QToolTip>

namespace scrib {

namespace {

constexpr int kRestingInterval = 800;
constexpr int kShowingInterval = 200;
constexpr int kBelowPointer = 10;

} // namespace

ValueTooltip::ValueTooltip(DebuggerWindows& windows,
                           std::function<std::string(const std::string&)> valueOf)
    : windows_(windows), valueOf_(std::move(valueOf)) {
    timer_.setInterval(kRestingInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { look(); });
}

void ValueTooltip::setActive(bool active) {
    if (active) {
        timer_.start(kRestingInterval);
    } else {
        timer_.stop();
        hide();
    }
}

void ValueTooltip::hide() {
    // Hides only a tip that this object showed.
    if (!shown_.empty())
        QToolTip::hideText();
    shown_.clear();
    timer_.setInterval(kRestingInterval);
}

void ValueTooltip::look() {
    const DebuggerWindows::PointedWord pointed = windows_.wordUnderMouse();
    const QPoint pointer(pointed.x, pointed.y);
    // The first look at a new position only records it; the tip needs the pointer unmoved until
    // the next look.
    const bool rested = pointer == lastPointer_;
    lastPointer_ = pointer;
    if (!rested || pointed.word.empty()) {
        hide();
        return;
    }
    const std::string text = valueOf_(pointed.word);
    if (text.empty()) {
        hide();
        return;
    }
    // Same text leaves the tip where it is rather than placing it again every 200 ms.
    if (text != shown_)
        QToolTip::showText(pointer + QPoint(0, kBelowPointer), QString::fromStdString(text),
                           windows_.dialogParent());
    shown_ = text;
    timer_.setInterval(kShowingInterval);
}

} // namespace scrib
