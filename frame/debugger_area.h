// The debugger area inside the running IDE: the editor windows seen through
// the Ide, the debugger's commands in the dispatcher, and the debugger's key
// table while a run exists.
#pragma once

#include "debugger/ui/debugger_windows.h"

#include <memory>

namespace scrib {

class Ide;
class IdeDebugger;

class DebuggerArea : public DebuggerWindows {
public:
    explicit DebuggerArea(Ide& ide);
    ~DebuggerArea() override;
    DebuggerArea(const DebuggerArea&) = delete;
    DebuggerArea& operator=(const DebuggerArea&) = delete;

    IdeDebugger& debugger() { return *debugger_; }

    // DebuggerWindows
    Document* showFile(const std::string& path) override;
    Document* activeDocument() const override;
    int caretLine() const override;
    void goToLine(int line) override;
    std::vector<Document*> openDocuments() const override;
    void debuggingChanged(bool debugging) override;
    void repaintEditors() override;
    QWidget* dialogParent() const override;
    PointedWord wordUnderMouse() const override;

private:
    Ide& ide_;
    std::unique_ptr<IdeDebugger> debugger_;
};

} // namespace scrib
