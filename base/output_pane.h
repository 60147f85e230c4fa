// The output window as the other areas see it: a list of lines with a
// double-click handler, tabs whose handlers fill the list, and the strip that
// shows the editor's status text and transient messages. Safe to call from any
// thread: calls from other threads run in the interface thread and wait.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// Tags of the list's contents and ids of the tabs.
namespace output_tab {
inline constexpr int Build = 1156;
inline constexpr int Search = 1150;
inline constexpr int DebugStack = 10002;
inline constexpr int DebugLocals = 10003;
inline constexpr int DebugEvents = 10004;
inline constexpr int DebugAuto = 10008;
} // namespace output_tab

enum class RunState { None, Stopped, Running };

class OutputPane {
public:
    // Called with the index and text of the double-clicked line.
    using ActivateHandler = std::function<void(int index, const std::string& line)>;

    virtual ~OutputPane() = default;

    // Shows the list (when the panel is docked and collapsed).
    virtual void expand() = 0;
    // Empties the list, then expands.
    virtual void clearAndExpand() = 0;
    // The double-click handler and the tag of what the list holds. A tag of 0
    // without handler empties the list, clears the status line and collapses.
    virtual void setActivateHandler(int tag, ActivateHandler handler) = 0;
    virtual int currentTag() const = 0;
    // Clicking the tab of `tag` runs `fill`, which fills the list. A tab
    // without a handler is greyed.
    virtual void setTabHandler(int tag, std::function<void()> fill) = 0;
    virtual void showDebuggingTabs() = 0;
    // Back to the normal tabs, collapsing an expanded panel, without run state.
    virtual void showNormalTabs() = 0;
    virtual void setRunState(RunState state) = 0;

    virtual void clearList() = 0;
    virtual void addLine(std::string_view line) = 0;
    virtual std::vector<std::string> lines() const = 0;

    // The editor's status line (caret position, function, modified mark).
    virtual void setStatusText(std::string_view text) = 0;
    virtual std::string statusText() const = 0;
    // Transient messages: neutral, red, and blue (with the prefix when one is set).
    virtual void showMessage(std::string_view text) = 0;
    virtual void showError(std::string_view text) = 0;
    virtual void showNote(std::string_view text) = 0;
    virtual void setMessagePrefix(std::string_view prefix) = 0;
    virtual void clearMessagePrefix() = 0;

    // Asks for a file and writes the list to it.
    virtual void saveList() = 0;
};

// A pane that shows nothing and forgets every line: the base of panes that
// keep only some of what they are given (a command line's, a test's).
class SilentOutputPane : public OutputPane {
public:
    void expand() override {}
    void clearAndExpand() override {}
    void setActivateHandler(int, ActivateHandler) override {}
    int currentTag() const override { return 0; }
    void setTabHandler(int, std::function<void()>) override {}
    void showDebuggingTabs() override {}
    void showNormalTabs() override {}
    void setRunState(RunState) override {}
    void clearList() override {}
    void addLine(std::string_view) override {}
    std::vector<std::string> lines() const override { return {}; }
    void setStatusText(std::string_view) override {}
    std::string statusText() const override { return {}; }
    void showMessage(std::string_view) override {}
    void showError(std::string_view) override {}
    void showNote(std::string_view) override {}
    void setMessagePrefix(std::string_view) override {}
    void clearMessagePrefix() override {}
    void saveList() override {}
};

// The program's output window; a pane that forgets everything until the frame
// installs its own.
OutputPane& output();
// Installs `pane` (not owned); null goes back to the forgetting one.
void setOutput(OutputPane* pane);

} // namespace scrib
