/*
 * Keeps stored positions on live lines as the text changes. Each observer callback for a document
 * rewrites the line pointers and columns that point at lines being replaced, split, joined or
 * deleted. Most callbacks first move any view's top line, then call forEachPosition. That helper
 * visits each view's caret and set mark for that document, then the document's saved caret and
 * saved mark.
 */
#include "editor/text/view_fixups.h"

#include "editor/text/editor.h"

#include <algorithm>

namespace scrib {

// Marks are visited only when set; only the active view's caret gets the flag.
template <typename Fix> void ViewFixups::forEachPosition(Document& document, Fix fix) {
    for (EditView* view = editor_.views; view; view = view->next) {
        if (view->document != &document)
            continue;
        fix(view->caretLine, view->caretColumn, view == editor_.activeView);
        if (view->markLine)
            fix(view->markLine, view->markColumn, false);
    }
    fix(document.savedCaretLine, document.savedCaretColumn, false);
    if (document.savedMarkLine)
        fix(document.savedMarkLine, document.savedMarkColumn, false);
}

void ViewFixups::charsInserted(Document& document, TextLine* old, TextLine* line, int column,
                               int count) {
    for (EditView* view = editor_.views; view; view = view->next)
        if (view->topLine == old)
            view->topLine = line;
    forEachPosition(document, [&](TextLine*& at, int& atColumn, bool activeCaret) {
        if (at != old)
            return;
        at = line;
        // The active caret always moves right by count, while other positions move only when
        // strictly after the column. Example: 3 characters inserted at column 5 move the active
        // caret at 5 to 8, leave a mark at 5 in place and move a mark at 8 to 11.
        if (activeCaret || atColumn > column)
            atColumn += count;
    });
}

void ViewFixups::charsDeleted(Document& document, TextLine* line, int column, int count) {
    forEachPosition(document, [&](TextLine*& at, int& atColumn, bool) {
        if (at == line && atColumn >= column)
            atColumn = std::max(atColumn - count, column);
    });
}

void ViewFixups::lineSplit(Document& document, TextLine* line, TextLine* head, int column, int) {
    for (EditView* view = editor_.views; view; view = view->next)
        if (view->topLine == line)
            view->topLine = head;
    forEachPosition(document, [&](TextLine*& at, int& atColumn, bool) {
        if (at != line)
            return;
        // Positions before the split column go to the head line; the rest stay on `line`, shifted
        // left. Example: a split at 6 sends column 3 to head and turns column 10 into 4.
        if (atColumn < column)
            at = head;
        else
            atColumn -= column;
    });
}

void ViewFixups::linesJoined(Document& document, TextLine* first, TextLine* second,
                             TextLine* joined, int firstLength, int) {
    for (EditView* view = editor_.views; view; view = view->next)
        if (view->topLine == first || view->topLine == second)
            view->topLine = joined;
    forEachPosition(document, [&](TextLine*& at, int& atColumn, bool) {
        if (at == first) {
            at = joined;
        } else if (at == second) {
            at = joined;
            // Positions from the second line are shifted right by the first line's length.
            atColumn += firstLength;
        }
    });
}

void ViewFixups::lineDeleted(Document& document, TextLine* line, int) {
    for (EditView* view = editor_.views; view; view = view->next)
        if (view->topLine == line)
            view->topLine = line->next;
    forEachPosition(document, [&](TextLine*& at, int& atColumn, bool) {
        if (at == line) {
            // Positions on the deleted line go to the start of the following line, which is read
            // through the deleted line's next pointer.
            at = line->next;
            atColumn = 0;
        }
    });
}

void ViewFixups::textCleared(Document& document) {
    for (EditView* view = editor_.views; view; view = view->next) {
        if (view->document != &document)
            continue;
        // Every position is reset to the sentinel at column 0, and the marks are cleared.
        view->topLine = document.sentinel;
        view->caretLine = document.sentinel;
        view->caretColumn = 0;
        view->markLine = nullptr;
        view->markColumn = 0;
        view->spanCursor = -1;
    }
    document.savedCaretLine = document.sentinel;
    document.savedCaretColumn = 0;
    document.savedMarkLine = nullptr;
    document.savedMarkColumn = 0;
}

} // namespace scrib
