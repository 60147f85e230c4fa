/*
 * Ties one view to its document inside an MDI subwindow that deletes itself when closed, so
 * closing the window ends its view and, with the last view, its document.
 */
#include "yarn/framework/child_frame.h"

#include "yarn/framework/doc_template.h"
#include "yarn/framework/document.h"
#include "yarn/framework/view.h"

#include <QCloseEvent>

namespace yarn::fw {

ChildFrame::ChildFrame(Document& document, View& view) : document_(&document), view_(&view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view.widget());
    view.attach(document);
}

ChildFrame::~ChildFrame() {
    // The view is a child widget and goes after this destructor: it leaves its
    // document now, and a document without views ends.
    Document* document = document_;
    view_->detach();
    // Removing the document from its template destroys it. A document without a template is left
    // alone.
    if (document->views().empty())
        if (DocTemplate* docTemplate = document->docTemplate())
            docTemplate->removeDocument(*document);
}

void ChildFrame::updateTitle() {
    QString title = QString::fromLocal8Bit(document_->title());
    if (document_->isModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void ChildFrame::closeWithoutAsking() {
    asking_ = false;
    close();
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    // Only the window of a document's last view asks about saving. Ignoring the event keeps the
    // window open when the user cancels.
    const bool lastView = document_->views().size() == 1;
    if (asking_ && lastView && !document_->saveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

bool ChildFrame::onCommand(int id) {
    return view_->onCommand(id) || document_->onCommand(id) || frameCommand(id);
}

bool ChildFrame::onUpdateCommand(int id, CommandState& state) {
    return view_->onUpdateCommand(id, state) || document_->onUpdateCommand(id, state) ||
           frameUpdate(id, state);
}

ChildFrame* FrameOf(View& view) {
    // Walks upward from the view's widget, because setWidget places that widget inside the frame.
    for (QWidget* widget = view.widget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<ChildFrame*>(widget))
            return frame;
    return nullptr;
}

} // namespace yarn::fw
