/*
 * Converts between character indices and tab-expanded screen columns, and moves the active view's
 * caret over the document's linked line records. A sentinel record ends the text, and the first
 * line's prev is that sentinel. Vertical moves share a goal column kept in the view:
 * rememberGoalColumn takes it from the caret unless the caret still sits where endVerticalMove
 * recorded the last vertical move. CurrentPosition and RestorePosition save and restore the caret
 * as a line number and a screen column.
 */
#include "editor/text/caret_moves.h"

#include "editor/text/editor.h"
#include "editor/text/primitives.h"

#include <algorithm>
#include <cassert>

namespace scrib {

namespace {

void movedToLine(EditView& view, TextLine* line, int column) {
    // Only a change of line sets the caret-move repaint flag; moves within a line leave repaint
    // untouched.
    if (view.caretLine != line)
        view.repaint |= kRepaintCaretMoved;
    view.caretLine = line;
    view.caretColumn = column;
}

// The goal column is taken from the caret before the first of a run of vertical
// moves; the run goes on while the caret stays where the last one left it.
void rememberGoalColumn(Editor& editor, EditView& view) {
    // The line is compared as an integer, so the stored value is never dereferenced. For example,
    // from column 10 a move down onto a 3-character line puts the caret at 3. The next move down
    // still aims for 10, because the caret has not moved since.
    if (view.verticalRunLine == reinterpret_cast<std::uintptr_t>(view.caretLine) &&
        view.verticalRunColumn == view.caretColumn)
        return;
    view.goalColumn = ScreenColumn(view.caretLine->view(), view.caretColumn, editor.tabSize());
}

void endVerticalMove(EditView& view) {
    view.verticalRunLine = reinterpret_cast<std::uintptr_t>(view.caretLine);
    view.verticalRunColumn = view.caretColumn;
}

} // namespace

int ScreenColumn(std::string_view text, int index, int tabSize) {
    int column = 0;
    const int end = std::min(index, static_cast<int>(text.size()));
    for (int i = 0; i < end; ++i)
        column = text[static_cast<std::size_t>(i)] == '\t' ? (column / tabSize + 1) * tabSize
                                                           : column + 1;
    return column;
}

int IndexAtScreenColumn(std::string_view text, int column, int tabSize) {
    int screen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A column that falls inside a tab lands after the tab: for "a\tb" with tabSize 4, column
        // 2 gives index 2. A column of 0 or less gives 0.
        if (screen >= column)
            return static_cast<int>(i);
        screen = text[i] == '\t' ? (screen / tabSize + 1) * tabSize : screen + 1;
    }
    return static_cast<int>(text.size());
}

bool MoveLeft(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    const TextLine* sentinel = view->document->sentinel;
    for (; count > 0; --count) {
        if (view->caretColumn > 0) {
            // The column may lie past the line's end, so it is clamped to the length first; column
            // 8 on a 5-character line becomes 4.
            view->caretColumn =
                std::min(view->caretColumn, static_cast<int>(view->caretLine->length)) - 1;
            continue;
        }
        TextLine* previous = view->caretLine->prev;
        // At the start of the first line the caret stays put, and the steps already taken remain.
        if (previous == sentinel)
            return false;
        movedToLine(*view, previous, previous->length);
    }
    return true;
}

bool MoveRight(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    const TextLine* sentinel = view->document->sentinel;
    for (; count > 0; --count) {
        // The sentinel has no end to cross, so moving right stops there.
        if (view->caretLine == sentinel)
            return false;
        if (view->caretColumn < view->caretLine->length) {
            ++view->caretColumn;
            continue;
        }
        // Past the end of the last line this lands on the sentinel at column 0.
        movedToLine(*view, view->caretLine->next, 0);
    }
    return true;
}

bool MoveDown(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    const TextLine* sentinel = view->document->sentinel;
    rememberGoalColumn(editor, *view);
    bool moved = true;
    TextLine* line = view->caretLine;
    for (; count > 0; --count) {
        // Reaching the sentinel on the final step still counts as a full move. From the last line,
        // count 1 gives true, while count 2 gives false with the caret on the sentinel.
        if (line == sentinel) {
            moved = false;
            break;
        }
        line = line->next;
    }
    // The column comes from the goal, not the old index, so the target line's tabs are taken into
    // account.
    movedToLine(*view, line, IndexAtScreenColumn(line->view(), view->goalColumn, editor.tabSize()));
    endVerticalMove(*view);
    return moved;
}

bool MoveUp(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    const TextLine* sentinel = view->document->sentinel;
    rememberGoalColumn(editor, *view);
    bool moved = true;
    TextLine* line = view->caretLine;
    for (; count > 0; --count) {
        // Stops on the first line, whose prev is the sentinel.
        if (line->prev == sentinel) {
            moved = false;
            break;
        }
        line = line->prev;
    }
    movedToLine(*view, line, IndexAtScreenColumn(line->view(), view->goalColumn, editor.tabSize()));
    endVerticalMove(*view);
    return moved;
}

void GotoLine(Editor& editor, int number) {
    EditView* view = editor.activeView;
    if (!view)
        return;
    movedToLine(*view, view->document->lineAt(number), 0);
}

void SetScreenColumn(Editor& editor, int column) {
    EditView* view = editor.activeView;
    if (!view)
        return;
    // Unlike the line moves, this sets no repaint flag.
    view->caretColumn = IndexAtScreenColumn(view->caretLine->view(), column, editor.tabSize());
}

bool DeleteBackward(Editor& editor, int count) {
    EditView* view = editor.activeView;
    if (!view || count < 1)
        return false;
    int moved = 0;
    // Steps are counted one at a time so that only the characters really passed are deleted. With
    // the caret at column 1 of the first line and count 3, one character is moved over and
    // deleted.
    while (moved < count && MoveLeft(editor, 1))
        ++moved;
    return moved > 0 && DeleteChars(editor, moved, false);
}

CaretPosition CurrentPosition(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return {};
    const int line = view->document->lineNumberOf(view->caretLine);
    assert(line > 0 && "the caret line belongs to the view's document");
    // The column is kept in screen terms, and RestorePosition turns it back into an index through
    // IndexAtScreenColumn.
    return {line, ScreenColumn(view->caretLine->view(), view->caretColumn, editor.tabSize())};
}

void RestorePosition(Editor& editor, CaretPosition position) {
    // The line must be set first because SetScreenColumn converts against the caret line.
    GotoLine(editor, position.line);
    SetScreenColumn(editor, position.column);
}

} // namespace scrib
