// The value tooltip over the source while the program is stopped: a timer
// looks every 800 ms; when the mouse pointer rests on an identifier of the
// active editor window (it has not moved since the last look), the
// identifier's value shows 10 pixels below the pointer and the timer looks
// every 200 ms; a move hides the tip and slows the timer again.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <string>

namespace scrib {

class DebuggerWindows;

class ValueTooltip : public QObject {
public:
    // `valueOf` gives "NAME = VALUE", or "" when the name has no value now.
    ValueTooltip(DebuggerWindows& windows, std::function<std::string(const std::string&)> valueOf);

    // Looking happens only while a run exists; the tip goes with the run.
    void setActive(bool active);
    void hide();
    // The text shown now ("" when hidden).
    const std::string& shown() const { return shown_; }

private:
    void look();

    DebuggerWindows& windows_;
    std::function<std::string(const std::string&)> valueOf_;
    QTimer timer_;
    QPoint lastPointer_{-1, -1};
    std::string shown_;
};

} // namespace scrib
