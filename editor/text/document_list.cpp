/*
 * Keeps the editor's open documents in a singly linked list sorted by name and its views in a list
 * in creation order, with one active view. Each document counts its views; closing the last view
 * of a document frees it, first asking to save when it is modified and not an internal buffer.
 * Whenever a view stops being active its caret and mark are copied into its document's saved
 * fields, and a newly created view starts from the saved caret.
 */
#include "editor/text/document_list.h"

#include "base/base_messages.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/text/document_save.h"
#include "editor/text/editor.h"
#include "platform/ui_services.h"

namespace scrib {

namespace {

void linkSorted(Editor& editor, Document* document) {
    Document** at = &editor.documents;
    // Walks a pointer to the link to change, so inserting at the head needs no special case; it
    // stops at the first name not less than the new one, e.g. b goes between a and c.
    while (*at && (*at)->name < document->name)
        at = &(*at)->next;
    document->next = *at;
    *at = document;
}

void unlinkDocument(Editor& editor, Document* document) {
    // Does nothing when the document is not in the list.
    for (Document** at = &editor.documents; *at; at = &(*at)->next) {
        if (*at == document) {
            *at = document->next;
            document->next = nullptr;
            return;
        }
    }
}

void saveCaret(EditView& view) {
    Document& document = *view.document;
    document.savedCaretLine = view.caretLine;
    document.savedCaretColumn = view.caretColumn;
    document.savedMarkLine = view.markLine;
    document.savedMarkColumn = view.markColumn;
}

void unlinkView(Editor& editor, EditView* view) {
    for (EditView** at = &editor.views; *at; at = &(*at)->next) {
        if (*at == view) {
            *at = view->next;
            return;
        }
    }
}

} // namespace

Document* FindDocument(Editor& editor, std::string_view name, bool create) {
    // A linear search comparing whole names exactly; a new document then goes into its sorted
    // place.
    for (Document* document = editor.documents; document; document = document->next)
        if (document->name == name)
            return document;
    if (!create)
        return nullptr;
    Document* document = Document::Create(name);
    if (document)
        linkSorted(editor, document);
    return document;
}

bool FreeDocument(Editor& editor, Document* document) {
    if (document->viewCount > 0)
        return false;
    // Clearing first tells observers and destroys the lines, so the destructor has only the
    // sentinel left to free.
    ClearDocument(editor, *document);
    unlinkDocument(editor, document);
    delete document;
    return true;
}

void ClearDocument(Editor& editor, Document& document) {
    // Observers hear of the clear while the old lines still exist.
    editor.observers.notify([&](LineObserver& o) { o.textCleared(document); });
    TextLine* line = document.firstLine();
    while (line != document.sentinel) {
        TextLine* next = line->next;
        TextLine::Destroy(line);
        line = next;
    }
    // Self-linking the sentinel makes the list empty again; the cached line pointed at a freed
    // line and is dropped.
    document.sentinel->next = document.sentinel;
    document.sentinel->prev = document.sentinel;
    document.forgetLineNumbers();
    document.commentSpans.clear();
    document.functionList.clear();
    document.lineCount = 0;
    document.clear(Document::Modified);
}

void RenameDocument(Editor& editor, Document& document, std::string_view name) {
    if (document.name == name)
        return;
    // Unlinking and relinking puts the document back in sorted order under its new name; an
    // unchanged name returned above, so the list is not reordered then.
    unlinkDocument(editor, &document);
    document.name = name;
    linkSorted(editor, &document);
}

EditView* CreateView(Editor& editor, Document& document, QWidget* window) {
    auto* view = new EditView;
    if (!view)
        return nullptr;
    view->window = window;
    view->document = &document;
    view->id = editor.takeViewId();
    // When the active view shows the same document, its current caret is saved first, so the new
    // view opens at that caret rather than an older saved one; the mark is not carried into the
    // new view.
    if (editor.activeView && editor.activeView->document == &document)
        saveCaret(*editor.activeView);
    view->caretLine = document.savedCaretLine;
    view->caretColumn = document.savedCaretColumn;
    view->topLine = view->caretLine;
    EditView** at = &editor.views;
    while (*at)
        at = &(*at)->next;
    *at = view;
    ++document.viewCount;
    // Activation saves the previous active view's caret again and switches to the new view.
    ActivateView(editor, view);
    return view;
}

void ActivateView(Editor& editor, EditView* view) {
    if (editor.activeView == view)
        return;
    if (editor.activeView)
        saveCaret(*editor.activeView);
    editor.activeView = view;
}

EditView* FindView(const Editor& editor, std::uint32_t id) {
    for (EditView* view = editor.views; view; view = view->next)
        if (view->id == id)
            return view;
    return nullptr;
}

bool CloseView(Editor& editor, EditView* view) {
    Document* document = view->document;
    // The question comes only for the last view; Cancel or a failed write keeps the view, while
    // after Yes or No Modified is cleared before the document is freed.
    if (document->viewCount <= 1 && document->has(Document::Modified) &&
        !document->has(Document::InternalBuffer)) {
        const platform::Answer answer = platform::ui().askYesNoCancel(
            MessageText(Msg::InformationTitle),
            MessageFormat(Msg::SaveModificationsQuestion, document->name));
        if (answer == platform::Answer::Cancel)
            return false;
        if (answer == platform::Answer::Yes) {
            if (!WriteDocument(editor, document->name))
                return false;
        }
        document->clear(Document::Modified);
    }
    // Closing the active view leaves no view active; its caret is saved into the document first.
    if (editor.activeView == view) {
        saveCaret(*view);
        editor.activeView = nullptr;
    }
    editor.bookmarks.dropView(view);
    unlinkView(editor, view);
    delete view;
    // The count is kept from going below zero; reaching zero frees the document together with its
    // lines.
    if (document->viewCount > 0)
        --document->viewCount;
    if (document->viewCount == 0)
        FreeDocument(editor, document);
    return true;
}

} // namespace scrib
