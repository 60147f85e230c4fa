// The debugger's views of the stopped program in the IDE: the auto and locals
// tabs of the output window, the watch window, the value tooltip and the
// registers of the machine-state window. Everything is
// evaluated again at every stop (a watch whose value changed is drawn bold);
// the watches outlive a run and are evaluated again at the next one.
#pragma once

#include "debugger/ui/registers_window.h"
#include "debugger/ui/value_tooltip.h"
#include "debugger/ui/watch_window.h"

#include <memory>
#include <string>
#include <vector>

namespace scrib {

class CommandRegistry;
class DebuggerWindows;
class Editor;
namespace dbg {
class DebugEngine;
}

class ValueViews {
public:
    ValueViews(dbg::DebugEngine& engine, DebuggerWindows& windows, const Editor& editor);
    ~ValueViews();

    // Insert watch, Delete watch, the Watches window, CPU (the registers) and
    // Evaluate symbol (the identifier at the caret).
    void registerCommands(CommandRegistry& registry);
    // The auto and locals tabs of the output window's debugging tabs.
    void installTabs();
    // After every stop: the locals tab when it is the current one, the watches.
    void stopped();
    // A run began or ended: the tooltip looks only during one.
    void runChanged(bool running);
    ValueTooltip& tooltip() { return tooltip_; }

    // Adds a watch (a watch of the same text is replaced); false, with the
    // user told why, when the stopped program cannot evaluate it.
    bool addWatch(const std::string& expression);
    void removeWatch(int index);
    void showWatches();
    WatchWindow& watchWindow();
    RegistersWindow& registersWindow();
    void showRegisters();

    // "EXPRESSION = VALUE" at the current frame for the tooltip over the
    // source; empty when it cannot be evaluated or the program runs.
    std::string hoverText(const std::string& expression) const;
    // Shows the value of the identifier at the caret, or "Symbol '%s' not found".
    void evaluateAtCaret();

private:
    struct Watch {
        std::string expression;
        std::string value;
        bool changed = false;
    };

    // Asks for an expression and adds its watch.
    bool insertWatch();
    void fillLocals();
    void fillAuto();
    void refreshWatches();
    void showRows();

    dbg::DebugEngine& engine_;
    DebuggerWindows& windows_;
    const Editor& editor_;
    std::vector<Watch> watches_;
    std::unique_ptr<WatchWindow> window_;
    ValueTooltip tooltip_;
    std::unique_ptr<RegistersWindow> registers_;
};

} // namespace scrib
