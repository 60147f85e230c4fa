/*
 * Keeps a view's link to its document in step with the document's list of views.
 */
#include "yarn/framework/view.h"

#include "yarn/framework/document.h"

namespace yarn::fw {

View::~View() {
    detach();
}

void View::attach(Document& document) {
    // Detaching first keeps the view in one document's list at a time.
    detach();
    document_ = &document;
    document.addView(*this);
}

void View::detach() {
    if (document_)
        document_->removeView(*this);
    document_ = nullptr;
}

} // namespace yarn::fw
