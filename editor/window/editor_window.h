// An editor window: the custom-painted view of one EditView inside an MDI child.
// It paints rows with the language's colours, the selection, the margin marks
// and the caret; it turns keys, mouse actions and the scroll bar into editor
// actions, and asks the frame (its host) to dispatch commands and show the
// status line.
#pragma once

#include "editor/view/span_cursor_cache.h"
#include "editor/view/view_geometry.h"
#include "editor/window/editor_look.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <string>

namespace scrib {

class Editor;
struct EditView;
class EditorWindow;

// What an editor window asks of the frame around it.
class EditorWindowHost {
public:
    virtual ~EditorWindowHost() = default;
    virtual const EditorLook& look() const = 0;
    // The key bindings of the command table; true when a binding took the key.
    virtual bool dispatchKey(int virtualKey, unsigned modifiers) = 0;
    // Runs a command now, or after the current event (a posted command).
    virtual void runCommand(int id, long param) = 0;
    virtual void postCommand(int id, long param) = 0;
    virtual bool commandEnabled(int id) const = 0;
    virtual void showStatus(const std::string& text) = 0;
    // The window became the active one, or its title may have changed.
    virtual void windowActivated(EditorWindow& window) = 0;
    virtual void titleChanged(EditorWindow& window) = 0;
    virtual bool debugging() const = 0;
    // Fills the context-menu facts that belong to other areas.
    virtual bool helpDatabaseConfigured() const { return false; }
};

class EditorWindow : public QAbstractScrollArea {
    Q_OBJECT
public:
    EditorWindow(Editor& editor, EditView& view, EditorWindowHost& host, QWidget* parent = nullptr);
    ~EditorWindow() override;

    EditView& view() const { return view_; }
    const EditorLook& look() const { return host_.look(); }
    Editor& editor() const { return editor_; }
    // Brings the window up to date after an action on its view: keeps the caret
    // visible, repaints what changed, the scroll bar and the status line.
    void refresh();
    // Repaints everything (font, colours or margin changed).
    void repaintAll();
    // The view was closed: the window only waits to be destroyed.
    void detach() { detached_ = true; }
    bool detached() const { return detached_; }
    // The first click after the program was activated from outside is ignored.
    void ignoreNextClick(bool ignore) { ignoreClick_ = ignore; }
    // Rows and columns that fit the window.
    int columns() const;
    // The C identifier under a point of the viewport; empty when there is none.
    std::string identifierAt(const QPoint& position) const;
    // How many steps the last smooth one-line scroll took (for the Level of smoothness).
    int lastScrollSteps() const { return lastScrollSteps_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void makeActive();
    void afterAction();
    void updateScrollBar();
    void smoothScroll(PaintHint hint);
    void scrollBarAction(int action);
    bool handleKey(int key, unsigned modifiers, int count);
    void placeCaretAt(const QPoint& position);
    int columnAtX(int x) const;
    void dragTo(const QPoint& position);
    void autoScroll();
    void showContextMenu(const QPoint& position, bool clickBeyondText);

    Editor& editor_;
    EditView& view_;
    EditorWindowHost& host_;
    SpanCursorCache spanCursors_;
    int pixelOffset_ = 0; // vertical shift while a smooth scroll runs
    int lastScrollSteps_ = 0;
    bool ignoreClick_ = false;
    bool dragging_ = false;
    bool dragCaptured_ = false;
    bool autoScrolled_ = false;
    QPoint dragStart_;
    QPoint lastMouse_;
    QTimer autoScrollTimer_;
    bool updatingScrollBar_ = false;
    bool rightClickBeyondText_ = false;
    bool detached_ = false;
};

} // namespace scrib
