/*
 * Turns key, click, scroll and command input into edits of the active view and into undo records
 * appended to editor.undoLog. Each record carries the view's id and editor.recordedPosition, so
 * RecordPosition must run before an edit for the record to hold the caret position from before it.
 * Block handling orders mark and caret through blockEnds. Typing over a block first pushes a cut
 * record holding the block's text and then deletes the block.
 */
#include "editor/window/text_input.h"

#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/view/caret_commands.h"

namespace scrib::input {

namespace {

constexpr int kCut = 1111;

// The position comes from recordedPosition, not from the current caret.
void push(Editor& editor, UndoKind kind, std::uint32_t wParam, std::int64_t lParam,
          std::string text = {}) {
    UndoRecord record;
    record.viewId = editor.activeView->id;
    record.kind = kind;
    record.wParam = wParam;
    record.lParam = lParam;
    record.line = editor.recordedPosition.line;
    record.column = editor.recordedPosition.column;
    record.text = std::move(text);
    editor.undoLog.push(std::move(record));
}

struct Position {
    TextLine* line;
    int number;
    int column;
};

// The block's two ends in text order; false without a block.
bool blockEnds(Editor& editor, Position& start, Position& end) {
    EditView& view = *editor.activeView;
    if (!view.markLine)
        return false;
    Document& document = *view.document;
    start = {view.markLine, document.lineNumberOf(view.markLine), view.markColumn};
    end = {view.caretLine, document.lineNumberOf(view.caretLine), view.caretColumn};
    if (start.number > end.number || (start.number == end.number && start.column > end.column))
        std::swap(start, end);
    start.column = std::min(start.column, static_cast<int>(start.line->length));
    end.column = std::min(end.column, static_cast<int>(end.line->length));
    return true;
}

} // namespace

void RecordPosition(Editor& editor) {
    const CaretPosition position = CurrentPosition(editor);
    editor.recordedPosition = {position.line, position.column};
}

void RecordKey(Editor& editor, int virtualKey, int count) {
    push(editor, UndoKind::KeyDown, static_cast<std::uint32_t>(virtualKey), count);
}

void RecordClick(Editor& editor, bool rightButton) {
    push(editor, rightButton ? UndoKind::RButtonDown : UndoKind::LButtonDown, 0, 0);
}

void RecordScroll(Editor& editor, int scrollAction) {
    push(editor, UndoKind::VScroll, static_cast<std::uint32_t>(scrollAction), 0);
}

void RecordCommand(Editor& editor, int command) {
    push(editor, UndoKind::Command, static_cast<std::uint32_t>(command), 0);
}

std::string BlockText(Editor& editor) {
    Position start{}, end{};
    if (!blockEnds(editor, start, end))
        return {};
    std::string text;
    // Lines are joined with '\n', and the walk stops at the end line or at the document's
    // sentinel.
    for (TextLine* line = start.line;; line = line->next) {
        const int from = line == start.line ? start.column : 0;
        const int to = line == end.line ? end.column : line->length;
        text.append(line->text() + from, static_cast<std::size_t>(std::max(0, to - from)));
        if (line == end.line || line == editor.activeView->document->sentinel)
            break;
        text += '\n';
    }
    return text;
}

bool DeleteBlock(Editor& editor, bool collect) {
    Position start{}, end{};
    if (!blockEnds(editor, start, end))
        return false;
    // The length counts each line break as one character, matching the text that DeleteChars
    // removes forwards from the block's start.
    const int length = static_cast<int>(BlockText(editor).size());
    EditView& view = *editor.activeView;
    view.caretLine = start.line;
    view.caretColumn = start.column;
    RemoveMark(editor);
    if (collect)
        editor.pasteBuffer.clear();
    if (length > 0)
        DeleteChars(editor, length, collect);
    view.repaint |= kRepaintAll;
    return true;
}

void TypeCharacter(Editor& editor, char ch, int count) {
    EditView& view = *editor.activeView;
    const unsigned char code = static_cast<unsigned char>(ch);
    if (view.markLine) {
        // The escape character (0x1B) only drops the mark, with no edit and no record.
        if (code == 0x1B) {
            RemoveMark(editor);
            return;
        }
        RecordPosition(editor);
        // The block's text is stored in the cut record before it is deleted.
        push(editor, UndoKind::Command, kCut, 0, BlockText(editor));
        DeleteBlock(editor, true);
        // Backspace over a block deletes only the block.
        if (code == '\b')
            return;
    }
    RecordPosition(editor);
    switch (code) {
    case '\r':
    case '\n':
        for (int i = 0; i < count; ++i)
            SplitLine(editor);
        break;
    case '\t':
        InsertChars(editor, count, '\t');
        break;
    case '\b': {
        // The character to the left of the caret is captured before deleting; "\n" at column 0
        // stands for joining with the previous line.
        const std::string deleted = [&] {
            std::string text;
            const int column = std::min(view.caretColumn, static_cast<int>(view.caretLine->length));
            if (column > 0)
                text = std::string(1, view.caretLine->text()[column - 1]);
            else
                text = "\n";
            return text;
        }();
        // A record is pushed only when the delete succeeded, and the return skips the generic
        // record at the end.
        if (!DeleteBackward(editor, count))
            return;
        push(editor, UndoKind::Char, '\b', count, deleted);
        return;
    }
    default:
        // Control characters not handled above are ignored without a record.
        if (code < 0x20)
            return;
        // Overwrite removes at most the characters left on the line before inserting; past the end
        // it only inserts.
        if (view.overwrite() && view.caretLine != view.document->sentinel &&
            view.caretColumn < view.caretLine->length)
            DeleteChars(editor, std::min(count, view.caretLine->length - view.caretColumn), false);
        InsertChars(editor, count, ch);
        break;
    }
    push(editor, UndoKind::Char, code, count);
}

void DeleteForward(Editor& editor, int count) {
    EditView& view = *editor.activeView;
    if (view.caretLine == view.document->sentinel)
        return;
    RecordPosition(editor);
    // The character under the caret is captured, or '\n' at or past the line's end, where Delete
    // joins the next line.
    const char deleted =
        view.caretColumn < view.caretLine->length ? view.caretLine->text()[view.caretColumn] : '\n';
    if (DeleteChars(editor, count, false))
        push(editor, UndoKind::KeyDown, 0x2E, count, std::string(1, deleted));
}

} // namespace scrib::input
