/*
 * Works with the active view's selection, the text between mark and caret: FindBlock orders the
 * two ends and counts the characters between them, each line break as one. The other functions
 * build on that Block to copy its text, delete it or record its removal for Undo, and Unmark drops
 * the selection.
 */
#include "editor/text/block.h"

#include "base/commands/command_ids.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"

#include <algorithm>

namespace scrib {

namespace {

int clampColumn(const TextLine* line, int column) {
    return std::clamp(column, 0, static_cast<int>(line->length));
}

// Characters from (from, fromColumn) to (to, toColumn), `to` being at or after `from`.
int distance(const TextLine* from, int fromColumn, const TextLine* to, int toColumn) {
    // Each line passed adds its length plus one for the LF: from column 4 of a 10-character line
    // to column 3 of the next gives -4 + 11 + 3 = 10.
    int length = -fromColumn;
    for (const TextLine* line = from; line != to; line = line->next)
        length += line->length + 1;
    return length + toColumn;
}

} // namespace

std::optional<Block> FindBlock(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view || !view->markLine)
        return std::nullopt;
    const Document& document = *view->document;
    TextLine* caret = view->caretLine;
    TextLine* mark = view->markLine;
    const int caretColumn = clampColumn(caret, view->caretColumn);
    const int markColumn = clampColumn(mark, view->markColumn);
    bool markFirst;
    if (caret == mark) {
        // Equal columns put the caret first and give a block of length 0.
        markFirst = markColumn < caretColumn;
    } else {
        // Walk both ways from the caret until the mark turns up.
        const TextLine* down = caret == document.sentinel ? caret : caret->next;
        const TextLine* up = caret->prev;
        for (;;) {
            if (down == mark || up == mark)
                break;
            if (down == document.sentinel && up == document.sentinel) {
                ReportMessage(Msg::BlockInternalError);
                return std::nullopt;
            }
            if (down != document.sentinel)
                down = down->next;
            if (up != document.sentinel)
                up = up->prev;
        }
        // A mark on the sentinel counts as after the caret, at the end of the text.
        markFirst = up == mark && mark != document.sentinel;
    }
    Block block = markFirst ? Block{mark, markColumn, caret, caretColumn, 0}
                            : Block{caret, caretColumn, mark, markColumn, 0};
    block.length = distance(block.startLine, block.startColumn, block.endLine, block.endColumn);
    return block;
}

std::string BlockText(const Block& block) {
    std::string text;
    // distance counts each line break as one character, so the reservation equals the final size.
    text.reserve(static_cast<std::size_t>(block.length));
    int column = block.startColumn;
    for (const TextLine* line = block.startLine;; line = line->next) {
        const int end = line == block.endLine ? block.endColumn : line->length;
        text.append(line->text() + column, static_cast<std::size_t>(std::max(0, end - column)));
        if (line == block.endLine)
            break;
        text += '\n';
        column = 0;
    }
    return text;
}

void Unmark(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view || !view->markLine)
        return;
    const bool empty = view->markLine == view->caretLine && view->markColumn == view->caretColumn;
    view->markLine = nullptr;
    view->markColumn = 0;
    view->document->savedMarkLine = nullptr;
    view->document->savedMarkColumn = 0;
    // An empty selection shows nothing, so removing it needs no repaint; the document's saved mark
    // is cleared along with the view's.
    if (!empty)
        view->repaint |= kRepaintAll;
}

void RecordBlockRemoval(Editor& editor, const Block& block) {
    RecordPosition(editor);
    UndoRecord& record = RecordAction(editor, UndoKind::Command, cmd::Cut, 0, BlockText(block));
    // The block's start is stored as a line number and a screen column, with tabs expanded by the
    // editor's tab size.
    record.atLine = editor.activeDocument()->lineNumberOf(block.startLine);
    record.atColumn = ScreenColumn(block.startLine->view(), block.startColumn, editor.tabSize());
}

bool CopyBlockToBuffer(Editor& editor) {
    const std::optional<Block> block = FindBlock(editor);
    if (!block)
        return false;
    editor.pasteBuffer = BlockText(*block);
    return true;
}

bool CutBlock(Editor& editor) {
    const std::optional<Block> block = FindBlock(editor);
    if (!block)
        return false;
    EditView& view = *editor.activeView;
    editor.pasteBuffer.clear();
    // The deletion runs from the block start for block length characters; the mark is dropped
    // first so none remains on the text being removed, and comments are rescanned afterwards.
    view.caretLine = block->startLine;
    view.caretColumn = block->startColumn;
    Unmark(editor);
    const bool cut = DeleteChars(editor, block->length, true);
    ScanComments(editor, *view.document);
    return cut;
}

} // namespace scrib
