/*
 * Adapts the running IDE to the debugger's window interface. Every query goes through the Ide's
 * active or listed editor windows, so detached windows are never seen. The constructor registers
 * the debugger's commands, installs the debugging query the dispatcher uses, and follows project
 * changes. The destructor removes the query before the debugger goes.
 */
#include "frame/debugger_area.h"

#include "base/commands/command_ids.h"
#include "debugger/ui/ide_debugger.h"
#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/window/editor_window.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"

#include <QCursor>
#include <algorithm>

namespace scrib {

namespace {

// The margin that holds the breakpoint and current-line marks.
constexpr int kDebuggerMargin = 20;

} // namespace

DebuggerArea::DebuggerArea(Ide& ide)
    : ide_(ide), debugger_(std::make_unique<IdeDebugger>(ide.editor(), *this)) {
    // Registered once here, in the dispatcher's shared registry.
    debugger_->registerCommands(ide_.dispatcher().registry());
    ide_.setDebuggingQuery([this] { return debugger_->debugging(); });
    QObject::connect(&ide_, &Ide::projectChanged, debugger_.get(),
                     [this] { debugger_->projectChanged(); });
    // Tells the debugger about the project already loaded, since the signal only reports later
    // changes.
    debugger_->projectChanged();
}

DebuggerArea::~DebuggerArea() {
    // Cleared first so nothing asks the debugger whether it is debugging while it is being
    // destroyed.
    ide_.setDebuggingQuery({});
    debugger_.reset();
}

Document* DebuggerArea::showFile(const std::string& path) {
    EditorWindow* window = ide_.openFileWindow(path);
    return window ? window->view().document : nullptr;
}

Document* DebuggerArea::activeDocument() const {
    EditorWindow* window = ide_.activeEditorWindow();
    return window ? window->view().document : nullptr;
}

// 0 when no editor window is active; otherwise the document's number for the caret's line.
int DebuggerArea::caretLine() const {
    EditorWindow* window = ide_.activeEditorWindow();
    if (!window)
        return 0;
    EditView& view = window->view();
    return view.document->lineNumberOf(view.caretLine);
}

void DebuggerArea::goToLine(int line) {
    // Dispatches only when the caret is elsewhere, so an unchanged position causes no extra
    // command.
    if (caretLine() != line)
        ide_.dispatcher().dispatch(cmd::GotoLineNumber, line);
}

std::vector<Document*> DebuggerArea::openDocuments() const {
    std::vector<Document*> documents;
    for (EditorWindow* window : ide_.editorWindows())
        if (std::ranges::find(documents, window->view().document) == documents.end())
            documents.push_back(window->view().document);
    return documents;
}

void DebuggerArea::debuggingChanged(bool debugging) {
    EditorLook& look = ide_.editorLook();
    // The margin stays when the level display needs it, even after debugging ends.
    look.leftMargin = debugging || look.levelDisplay ? kDebuggerMargin : 0;
    // Menus are rebuilt so their items reflect the new debugging state.
    ide_.frame().menus()->refreshAll();
    repaintEditors();
}

void DebuggerArea::repaintEditors() {
    for (EditorWindow* window : ide_.editorWindows())
        window->repaintAll();
}

QWidget* DebuggerArea::dialogParent() const {
    return &ide_.frame();
}

DebuggerWindows::PointedWord DebuggerArea::wordUnderMouse() const {
    EditorWindow* window = ide_.activeEditorWindow();
    const QPoint pointer = QCursor::pos();
    // Empty when no editor window is active, the window is hidden, or the pointer lies outside its
    // viewport; the coordinates returned are global screen ones.
    if (!window || !window->isVisible())
        return {};
    const QPoint local = window->viewport()->mapFromGlobal(pointer);
    if (!window->viewport()->rect().contains(local))
        return {};
    return {window->identifierAt(local), pointer.x(), pointer.y()};
}

} // namespace scrib
