// What the debugger asks of the IDE's editor windows. The frame implements it;
// every call comes from the user-interface thread.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace scrib {

class Document;

class DebuggerWindows {
public:
    virtual ~DebuggerWindows() = default;

    // Opens a window on the file, or activates the one that shows it; its
    // document, null when the file cannot be opened.
    virtual Document* showFile(const std::string& path) = 0;
    virtual Document* activeDocument() const = 0;
    // The caret's line (from 1) in the active window; 0 without one.
    virtual int caretLine() const = 0;
    // Moves the active window's caret to a line (from 1) and shows it.
    virtual void goToLine(int line) = 0;
    virtual std::vector<Document*> openDocuments() const = 0;
    // A run began or ended: the margin of the marks, the menus, a repaint.
    virtual void debuggingChanged(bool debugging) = 0;
    virtual void repaintEditors() = 0;
    // The parent of the debugger's dialogs.
    virtual QWidget* dialogParent() const = 0;

    // The identifier under the mouse pointer in the active editor window and
    // the pointer's global position; an empty word when there is none.
    struct PointedWord {
        std::string word;
        int x = 0, y = 0;
    };
    virtual PointedWord wordUnderMouse() const = 0;
};

} // namespace scrib
