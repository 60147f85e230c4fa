/*
 * Keeps an EditView's window position consistent with its caret and carries out the vertical
 * scroll actions. Commands set repaint bits on the view. UpdateView later reads the pending bits,
 * moves the top line or the first column so the caret is visible, reports how much to redraw and
 * clears those bits. ScrollLines changes the top line and the caret and only sets bits, leaving
 * the rest to UpdateView. Rows are found by walking next pointers from the top line.
 */
#include "editor/view/view_geometry.h"

#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"

#include <algorithm>

namespace scrib {

namespace {

// Above this many lines, both the thumb and the scroll bar count in tens of lines.
constexpr int kLargeDocument = 32765;

// The kinds that ask to bring the window up to date (the overwrite bit is a mode).
constexpr std::uint32_t kPendingKinds =
    kRepaintCaretMoved | kRepaintCaretLine | kRepaintAll | kSmoothScrollUp | kSmoothScrollDown;

// Stops at the first line, so near the start of the text it takes fewer than count steps.
TextLine* linesBack(const Document& document, TextLine* line, int count) {
    while (count-- > 0 && line->prev != document.sentinel)
        line = line->prev;
    return line;
}

// Does nothing without a mark; otherwise it also clears the document's saved mark line and asks
// for a full repaint.
void unmark(EditView& view) {
    if (!view.markLine)
        return;
    view.markLine = nullptr;
    view.markColumn = 0;
    view.document->savedMarkLine = nullptr;
    view.repaint |= kRepaintAll;
}

int clampedColumn(const TextLine* line, int column) {
    return std::min(column, static_cast<int>(line->length));
}

} // namespace

int RowOf(const EditView& view, const TextLine* line) {
    const TextLine* sentinel = view.document->sentinel;
    const TextLine* at = view.topLine;
    // The comparison comes before the sentinel check, so a sentinel inside the window gets a row
    // while nothing past it does.
    for (int row = 0; row < view.rows; ++row) {
        if (at == line)
            return row;
        if (at == sentinel)
            return -1;
        at = at->next;
    }
    return -1;
}

TextLine* LineAtRow(const EditView& view, int row) {
    TextLine* sentinel = view.document->sentinel;
    TextLine* at = view.topLine;
    // Every row beyond the end of the text gives the sentinel.
    for (; row > 0 && at != sentinel; --row)
        at = at->next;
    return at;
}

int CaretScreenColumn(const Editor& editor, const EditView& view) {
    return ScreenColumn(view.caretLine->view(), view.caretColumn, editor.options.tabSize);
}

void CenterOn(EditView& view, TextLine* line) {
    view.topLine = linesBack(*view.document, line, view.rows / 2);
}

ViewChange UpdateView(Editor& editor, EditView& view, int columns) {
    ViewChange change;
    const Document& document = *view.document;
    // A view with no top line yet, or one left on the sentinel after the text became non-empty,
    // starts again at the first line.
    if (view.topLine == nullptr || (view.topLine == document.sentinel && !document.empty()))
        view.topLine = document.firstLine();
    const std::uint32_t pending = view.repaint & kPendingKinds;
    if (pending) {
        // Only a caret-line change may be painted on its own; any other pending kind, including
        // the smooth scrolls, asks for a full redraw.
        change.redrawAll = (pending & ~kRepaintCaretLine) != 0;
        change.caretLineChanged = (pending & kRepaintCaretLine) != 0;
        if (pending & kSmoothScrollUp)
            change.hint = PaintHint::ScrollUp;
        else if (pending & kSmoothScrollDown)
            change.hint = PaintHint::ScrollDown;
        // When the caret has left the window, a caret one line below the last row scrolls the text
        // up a line, and a caret one line above the top scrolls it down a line. Anything farther
        // away centres the caret. With 20 rows, a caret on the 21st line from the top takes the
        // first branch.
        if (RowOf(view, view.caretLine) < 0) {
            change.redrawAll = true;
            if (view.caretLine == LineAtRow(view, view.rows) && view.topLine != document.sentinel) {
                view.topLine = view.topLine->next;
                change.hint = PaintHint::ScrollUp;
            } else if (view.caretLine->next == view.topLine) {
                view.topLine = view.caretLine;
                change.hint = PaintHint::ScrollDown;
            } else {
                CenterOn(view, view.caretLine);
                change.hint = PaintHint::None;
            }
        }
    }
    // A caret still outside the window gets row 0.
    view.caretRow = std::max(0, RowOf(view, view.caretLine));

    const int caretColumn = CaretScreenColumn(editor, view);
    // With a width of 80 and a first column of 0, a caret at column 85 sets the first column to 6.
    // A caret at column 100 with a first column of 120 sets it to 60, which puts the caret
    // mid-window.
    const int width = std::max(2, columns);
    if (caretColumn >= view.firstColumn + width) {
        view.firstColumn = caretColumn - width + 1;
        change.redrawAll = true;
        change.hint = PaintHint::None;
    } else if (caretColumn < view.firstColumn) {
        view.firstColumn = std::max(0, caretColumn - width / 2);
        change.redrawAll = true;
        change.hint = PaintHint::None;
    }
    // Bits outside kPendingKinds stay set for later updates.
    view.repaint &= ~kPendingKinds;
    return change;
}

bool ScrollLines(Editor& editor, EditView& view, ScrollAction action, int amount) {
    Document& document = *view.document;
    TextLine* sentinel = document.sentinel;
    const int tabSize = editor.options.tabSize;
    // Any block mark is dropped before every action, even one that then returns false.
    unmark(view);
    const int row = std::max(0, RowOf(view, view.caretLine));
    // The caret keeps its screen column rather than its character index, so it lands in the same
    // visual column across tabs.
    const int goal = CaretScreenColumn(editor, view);
    auto placeCaret = [&](TextLine* line, int screenColumn) {
        if (line != view.caretLine)
            view.repaint |= kRepaintCaretMoved;
        view.caretLine = line;
        view.caretColumn = IndexAtScreenColumn(line->view(), screenColumn, tabSize);
    };
    switch (action) {
    case ScrollAction::LineUp: {
        const TextLine* first = document.firstLine();
        // Refuses when the top line or the caret is already on the first line. The caret moves up
        // only from the last row, where the scroll would otherwise push it out of the window.
        if (view.topLine == first || view.caretLine == first || document.empty())
            return false;
        view.topLine = view.topLine->prev;
        if (row + 1 >= view.rows)
            placeCaret(view.caretLine->prev, goal);
        view.repaint |= kSmoothScrollDown;
        return true;
    }
    case ScrollAction::LineDown: {
        // Refuses once the top line or the caret would reach the sentinel. A caret on row 0 moves
        // down together with the text.
        if (view.caretLine == sentinel || view.topLine == sentinel ||
            view.topLine->next == sentinel || view.caretLine->next == sentinel)
            return false;
        view.topLine = view.topLine->next;
        if (row == 0)
            placeCaret(view.caretLine->next, goal);
        view.repaint |= kSmoothScrollUp;
        return true;
    }
    case ScrollAction::PageUp:
    case ScrollAction::PageDown: {
        // A page is the row count less two (at least one) times the page count; with 25 rows and
        // amount 2 the top line moves up to 46 lines, fewer near either end.
        const int step = std::max(1, view.rows - 2) * std::max(1, amount);
        TextLine* top = view.topLine;
        for (int i = 0; i < step; ++i) {
            TextLine* next = action == ScrollAction::PageUp ? top->prev : top->next;
            // Page up stops before stepping onto the sentinel from the first line, and page down
            // stops before its next line is the sentinel, so the top never lands on it.
            if (next == sentinel || (action == ScrollAction::PageDown && top == sentinel))
                break;
            top = next;
        }
        if (top == view.topLine)
            return false;
        view.topLine = top;
        TextLine* caret = top;
        // The caret keeps its row under the new top line; a row past the text puts it on the last
        // line.
        for (int i = 0; i < row && caret != sentinel; ++i)
            caret = caret->next;
        if (caret == sentinel && !document.empty())
            caret = document.lastLine();
        placeCaret(caret, goal);
        view.caretColumn = clampedColumn(caret, view.caretColumn);
        view.repaint |= kRepaintAll;
        return true;
    }
    case ScrollAction::Thumb: {
        const int scale = document.lineCount > kLargeDocument ? 10 : 1;
        TextLine* line = document.lineAt(std::max(1, amount * scale));
        if (line == view.caretLine)
            return false;
        placeCaret(line, 0);
        view.repaint |= kRepaintAll;
        return true;
    }
    case ScrollAction::Top:
    case ScrollAction::Bottom: {
        TextLine* line = action == ScrollAction::Top ? document.firstLine() : sentinel;
        // Top goes to column 0 of the first line and Bottom to the sentinel past the last line;
        // each returns false when the caret is already there.
        if (line == view.caretLine && view.caretColumn == 0)
            return false;
        placeCaret(line, 0);
        view.repaint |= kRepaintAll;
        return true;
    }
    }
    return false;
}

ScrollBarState ScrollBarFor(Document& document, int rows, const TextLine* caretLine) {
    ScrollBarState state;
    // A text with fewer lines than the window has rows keeps the hidden 0..0 state.
    if (document.lineCount < rows)
        return state;
    state.scale = document.lineCount > kLargeDocument ? 10 : 1;
    state.minimum = 1;
    state.maximum = document.lineCount / state.scale + 1;
    state.position = document.lineNumberOf(caretLine) / state.scale;
    return state;
}

} // namespace scrib
