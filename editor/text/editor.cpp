/*
 * Sets up and tears down the editor state. The constructor creates the line observers the editor
 * owns and registers them, along with the bookmarks member, in one list. The destructor frees
 * every view and then every document by walking their linked lists.
 */
#include "editor/text/editor.h"

#include "editor/language/comment_scan.h"
#include "editor/language/function_list.h"
#include "editor/text/view_fixups.h"

namespace scrib {

Editor::Editor() {
    ownObservers_.push_back(std::make_unique<ViewFixups>(*this));
    ownObservers_.push_back(std::make_unique<CommentSpanFixups>(*this));
    ownObservers_.push_back(std::make_unique<FunctionListFixups>());
    for (const auto& observer : ownObservers_)
        observers.add(observer.get());
    observers.add(&bookmarks);
}

Editor::~Editor() {
    // Views go first because each one points at a document and at lines inside it.
    while (views) {
        EditView* view = views;
        views = view->next;
        delete view;
    }
    activeView = nullptr;
    while (documents) {
        Document* document = documents;
        documents = document->next;
        delete document;
    }
}

bool Editor::colouringOn(const Document& document) const {
    return document.language && !colouringSuspended;
}

void Editor::setHost(EditorHost* host) {
    host_ = host ? host : &idleHost_;
}

} // namespace scrib
