/*
 * Wraps an editor window as an MDI child that deletes itself once closed. CloseView must agree
 * before the close happens, and the last normal geometry is tracked from move and resize events.
 */
#include "frame/ui/editor_sub_window.h"

#include "editor/text/document_list.h"
#include "frame/ide.h"

#include <QCloseEvent>

namespace scrib {

EditorSubWindow::EditorSubWindow(Ide& ide, EditorWindow* window) : ide_(ide), window_(window) {
    setWidget(window);
    setAttribute(Qt::WA_DeleteOnClose);
}

void EditorSubWindow::closeEvent(QCloseEvent* event) {
    // Once detached, a close goes through without asking, whether detach() was called or an
    // earlier close succeeded.
    if (detached_) {
        event->accept();
        return;
    }
    EditView& view = window_->view();
    // The name is copied before CloseView runs, and is added to the recently closed list
    // afterwards.
    const std::string name = view.document->name;
    if (!CloseView(ide_.editor(), &view)) {
        event->ignore();
        return;
    }
    detached_ = true;
    window_->detach();
    ide_.recentlyClosed().add(name);
    event->accept();
    ide_.editorWindowClosed();
}

void EditorSubWindow::rememberPlacement() {
    // Only a visible, normal window's geometry is kept, so minimising or maximising keeps the
    // earlier placement.
    if (!isMinimized() && !isMaximized() && isVisible())
        normal_ = geometry();
}

void EditorSubWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    rememberPlacement();
}

void EditorSubWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    rememberPlacement();
}

} // namespace scrib
