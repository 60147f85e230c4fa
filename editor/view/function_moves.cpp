/*
 * Moves the caret to the next or previous entry of the document's function list, which is
 * refreshed before every move. Entries are compared by their first line number, and an entry with
 * no recorded end is taken to run up to the line before the next entry begins.
 */
#include "editor/view/function_moves.h"

#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"

#include <cassert>
#include <climits>

namespace scrib {

namespace {

// The last line a function holds: its known end, else the line before the next
// function (the last function then runs to the end of the text).
int lastLineOf(const FunctionList& functions, std::size_t index) {
    if (functions[index]->endLineNumber > 0)
        return functions[index]->endLineNumber;
    return index + 1 < functions.size() ? functions[index + 1]->firstLineNumber - 1 : INT_MAX;
}

} // namespace

bool GotoAdjacentFunction(Editor& editor, FunctionStep step) {
    EditView* view = editor.activeView;
    assert(view);
    Document& document = *view->document;
    // Returns false without moving when the function list cannot be built.
    if (!RefreshFunctionList(editor, document))
        return false;
    const FunctionList& functions = document.functionList;
    const int caret = document.lineNumberOf(view->caretLine);
    const int count = static_cast<int>(functions.size());
    int target = -1;
    if (step == FunctionStep::Next) {
        // Picks the lowest-indexed function that starts below the caret's line, so a caret on a
        // function's first line moves to the entry after it.
        for (int i = 0; i < count && target < 0; ++i)
            if (functions[i]->firstLineNumber > caret)
                target = i;
    } else {
        // Backwards, the last function starting at or above the caret decides: a caret inside it
        // goes to the entry before, otherwise to that function itself. With functions at 10
        // (ending at 20) and at 30, caret 25 goes to 10 and caret 15 finds nothing.
        for (int i = count - 1; i >= 0; --i) {
            if (functions[i]->firstLineNumber > caret)
                continue;
            const bool holdsCaret = caret <= lastLineOf(functions, static_cast<std::size_t>(i));
            target = holdsCaret ? i - 1 : i;
            break;
        }
    }
    if (target < 0)
        return false;
    GotoLine(editor, functions[target]->firstLineNumber);
    return true;
}

} // namespace scrib
