/*
 * Implements the caret and selection commands of the active view. Every function except RemoveMark
 * dereferences editor.activeView without checking it. Columns are character indexes into the caret
 * line, and the document's sentinel stands past the last line. The at helper returns '\0' outside
 * the line, so the scans can read one position past either end. ExtendSelection builds on the word
 * moves, EndKey and the shared caret moves, and restores or drops the mark around them.
 */
#include "editor/view/caret_commands.h"

#include "editor/language/c_tokens.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/view/view_geometry.h"

namespace scrib {

namespace {

EditView& active(Editor& editor) {
    return *editor.activeView;
}

// Only a change of line sets kRepaintCaretMoved; moves within a line leave the repaint flags to
// the caller.
void moveCaret(EditView& view, TextLine* line, int column) {
    if (line != view.caretLine)
        view.repaint |= kRepaintCaretMoved;
    view.caretLine = line;
    view.caretColumn = column;
}

char at(const TextLine* line, int index) {
    return index >= 0 && index < line->length ? line->text()[index] : '\0';
}

// Returns -1 when the line has no identifier character.
int firstIdentifierChar(const TextLine* line) {
    for (int i = 0; i < line->length; ++i)
        if (IsIdentifierChar(line->text()[i]))
            return i;
    return -1;
}

// Returns the index just past the last identifier character, or -1 when there is none.
int afterLastIdentifierChar(const TextLine* line) {
    for (int i = line->length; i > 0; --i)
        if (IsIdentifierChar(line->text()[i - 1]))
            return i;
    return -1;
}

} // namespace

bool WordRight(Editor& editor) {
    EditView& view = active(editor);
    const Document& document = *view.document;
    TextLine* line = view.caretLine;
    if (line == document.sentinel)
        return false;
    // Starts one past the caret, then skips the rest of an identifier, one run of a single
    // repeated non-identifier character, then any other non-identifier characters.
    int i = view.caretColumn + 1;
    if (i < line->length) {
        while (i < line->length && IsIdentifierChar(at(line, i)))
            ++i;
        if (i < line->length && !IsIdentifierChar(at(line, i))) {
            const char repeated = at(line, i);
            while (i < line->length && at(line, i) == repeated)
                ++i;
        }
        while (i < line->length && !IsIdentifierChar(at(line, i)))
            ++i;
        // The caret stops only before the last column, or on the last column when that holds an
        // identifier character. Example: "a = b;" from column 0 reaches 4 ('b'); "x;" from column
        // 0 reaches 2 and moves on to the next line.
        if (i < line->length - 1 || (i == line->length - 1 && IsIdentifierChar(at(line, i)))) {
            moveCaret(view, line, i);
            return true;
        }
    }
    // The line is done: the first identifier of the next line, or its end.
    TextLine* next = line->next;
    if (next == document.sentinel)
        return false;
    const int first = firstIdentifierChar(next);
    // On a next line with no identifier, the caret goes to its end.
    moveCaret(view, next, first >= 0 ? first : next->length);
    return true;
}

bool WordLeft(Editor& editor) {
    EditView& view = active(editor);
    const Document& document = *view.document;
    TextLine* line = view.caretLine;
    // A caret past the line's end counts as standing at its end. Example: "foo  bar" at column 5
    // skips back over the blanks to column 2, then to the word's start at 0.
    int i = std::min(view.caretColumn, static_cast<int>(line->length)) - 1;
    if (i >= 0) {
        while (i >= 0 && !IsIdentifierChar(at(line, i)))
            --i;
        if (i >= 0) {
            while (i > 0 && IsIdentifierChar(at(line, i - 1)))
                --i;
            moveCaret(view, line, i);
            return true;
        }
    }
    TextLine* previous = line->prev;
    if (previous == document.sentinel)
        return false;
    // At the line's start, or with no identifier before the caret, the caret goes after the
    // previous line's last identifier, or to its column 0.
    const int after = afterLastIdentifierChar(previous);
    moveCaret(view, previous, after >= 0 ? after : 0);
    return true;
}

bool HomeKey(Editor& editor) {
    EditView& view = active(editor);
    const TextLine* line = view.caretLine;
    int firstText = 0;
    while (firstText < line->length && (at(line, firstText) == ' ' || at(line, firstText) == '\t'))
        ++firstText;
    // Example: on "    x", column 3 goes to 0 and column 5 goes to 4; column 0 stays, so the move
    // returns false.
    const int target = view.caretColumn <= firstText ? 0 : firstText;
    if (target == view.caretColumn)
        return false;
    view.caretColumn = target;
    return true;
}

bool EndKey(Editor& editor) {
    EditView& view = active(editor);
    if (view.caretColumn == view.caretLine->length)
        return false;
    view.caretColumn = view.caretLine->length;
    return true;
}

void RemoveMark(Editor& editor) {
    EditView* view = editor.activeView;
    // Does nothing without an active view or a mark. Clearing the document's saved mark keeps it
    // from coming back.
    if (!view || !view->markLine)
        return;
    view->markLine = nullptr;
    view->markColumn = 0;
    view->document->savedMarkLine = nullptr;
    view->repaint |= kRepaintAll;
}

bool ExtendSelection(Editor& editor, Extension extension) {
    EditView& view = active(editor);
    const bool hadBlock = view.markLine != nullptr;
    // With no block, the mark is planted at the caret before the move, so the block starts where
    // the caret was.
    if (!hadBlock) {
        view.markLine = view.caretLine;
        view.markColumn = view.caretColumn;
    }
    TextLine* oldLine = view.caretLine;
    const int oldColumn = view.caretColumn;
    TextLine* markLine = view.markLine;
    const int markColumn = view.markColumn;
    bool moved = false;
    switch (extension) {
    case Extension::Left:
        moved = MoveLeft(editor, 1);
        break;
    case Extension::Right:
        moved = MoveRight(editor, 1);
        break;
    case Extension::Up:
        // At the first or last line, Up or Down does not call the move and reports no movement.
        moved = view.caretLine->prev != view.document->sentinel && MoveUp(editor, 1);
        break;
    case Extension::Down:
        moved = view.caretLine->next != view.document->sentinel && MoveDown(editor, 1);
        break;
    case Extension::LineStart:
        moved = view.caretColumn != 0;
        view.caretColumn = 0;
        break;
    case Extension::LineEnd:
        moved = EndKey(editor);
        break;
    case Extension::PageUp:
    case Extension::PageDown:
        moved = ScrollLines(editor, view,
                            extension == Extension::PageUp ? ScrollAction::PageUp
                                                           : ScrollAction::PageDown);
        // The page move drops the block: put it back.
        view.markLine = markLine;
        view.markColumn = markColumn;
        break;
    case Extension::WordLeft:
        moved = WordLeft(editor);
        break;
    case Extension::WordRight:
        moved = WordRight(editor);
        break;
    case Extension::TextStart:
        moved = oldLine != view.document->firstLine() || oldColumn != 0;
        moveCaret(view, view.document->firstLine(), 0);
        break;
    case Extension::TextEnd:
        // The text's end is the sentinel line at column 0.
        moved = oldLine != view.document->sentinel;
        moveCaret(view, view.document->sentinel, 0);
        break;
    }
    const bool backOnMark = view.caretLine == view.markLine && view.caretColumn == view.markColumn;
    // The planted mark goes when nothing moved and there was no block before. It also goes when
    // Left or Right lands back on the mark. Example: Right from column 4 makes a block 4 to 5;
    // Left then returns to 4 and removes it. Up or Down back onto the mark keep an empty block.
    if ((!moved && !hadBlock) ||
        (backOnMark && (extension == Extension::Left || extension == Extension::Right))) {
        view.markLine = nullptr;
        view.markColumn = 0;
    }
    if (view.caretLine == oldLine)
        view.repaint |= kRepaintCaretLine;
    else
        view.repaint |= kRepaintCaretMoved;
    return moved;
}

bool SelectIdentifier(Editor& editor) {
    EditView& view = active(editor);
    TextLine* line = view.caretLine;
    int start = std::min(view.caretColumn, static_cast<int>(line->length));
    // A caret past the line's end reads '\0' here and fails.
    if (!IsIdentifierChar(at(line, start)))
        return false;
    while (start > 0 && IsIdentifierChar(at(line, start - 1)))
        --start;
    int end = start;
    while (end < line->length && IsIdentifierChar(at(line, end)))
        ++end;
    // Example: "int count;" with the caret on column 6 puts the caret at 4 and the mark at 9.
    view.caretColumn = start;
    view.markLine = line;
    view.markColumn = end;
    view.repaint |= kRepaintCaretLine;
    return true;
}

std::string WordAtCaret(const Editor& editor) {
    const EditView& view = *editor.activeView;
    const TextLine* line = view.caretLine;
    int i = std::min(view.caretColumn, static_cast<int>(line->length));
    // Off an identifier, steps left until one is found, stopping at column 0. Example: "x = 1;" at
    // column 5 finds the digit at 4 and returns "1", because digits count here.
    if (!IsIdentifierChar(at(line, i)))
        while (i > 0 && !IsIdentifierChar(at(line, i)))
            --i;
    if (!IsIdentifierChar(at(line, i)))
        return {};
    int start = i;
    while (start > 0 && IsIdentifierChar(at(line, start - 1)))
        --start;
    int end = i;
    while (end < line->length && IsIdentifierChar(at(line, end)))
        ++end;
    return std::string(line->text() + start, static_cast<std::size_t>(end - start));
}

} // namespace scrib
