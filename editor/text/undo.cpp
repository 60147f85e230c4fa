/*
 * Records editor actions in the editor's undo log and undoes them one at a time. RecordPosition
 * captures the caret first, and RecordAction then stamps a new record with that captured position
 * and the active view's id, so the capture has to come before the record (RecordOverwritten does
 * both). Undo takes the newest record of the active view and dispatches it by kind to helpers that
 * return the caret, put removed text back or remove inserted text. It then flags every view of the
 * active document for a full repaint. Overwritten records sitting just below a Char record are
 * undone together with it.
 */
#include "editor/text/undo.h"

#include "base/commands/command_ids.h"
#include "editor/text/block.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document_list.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/virtual_keys.h"

#include <algorithm>
#include <array>

namespace scrib {

namespace {

// Commands whose undo only puts the caret back where it was. 1207 and 1208
// have no menu item of their own.
constexpr std::array<std::uint32_t, 19> kPositionCommands = {cmd::GotoTop,
                                                             cmd::GotoEnd,
                                                             cmd::GotoLine,
                                                             cmd::Find,
                                                             cmd::SearchDefinition,
                                                             cmd::FunctionsList,
                                                             cmd::ExtendToLineEnd,
                                                             cmd::Recenter,
                                                             cmd::ExtendToLineStart,
                                                             1207,
                                                             1208,
                                                             cmd::NextFunction,
                                                             cmd::PreviousFunction,
                                                             cmd::ExtendDown,
                                                             cmd::ExtendUp,
                                                             cmd::ExtendRight,
                                                             cmd::ExtendLeft,
                                                             cmd::BookmarkGoto,
                                                             cmd::BookmarkGotoNext};

// The caret position RecordAction copied from the editor's recorded position.
CaretPosition positionOf(const UndoRecord& record) {
    return {record.line, record.column};
}

// RecordAction leaves atLine and atColumn at 0, so this means something only when the caller set
// them on the returned record.
CaretPosition insertionOf(const UndoRecord& record) {
    return {record.atLine, record.atColumn};
}

// Deletes `count` characters forward from `at`.
void removeAt(Editor& editor, CaretPosition at, int count) {
    RestorePosition(editor, at);
    // A count of zero or less only moves the caret.
    if (count > 0)
        DeleteChars(editor, count, false);
}

// Puts `text` back at `at`, leaving the caret where the record found it.
void reinsertAt(Editor& editor, CaretPosition at, const std::string& text, CaretPosition caret) {
    RestorePosition(editor, at);
    InsertLines(editor, text);
    // Restoring after the insertion puts the caret at `caret`, wherever InsertLines left it.
    RestorePosition(editor, caret);
}

void undoOverwritten(Editor& editor, const UndoRecord& record) {
    // Nothing is put back for a '\r' record (the overwrite-mode Enter that moves down), so only
    // the caret returns.
    if (record.wParam == '\r') {
        RestorePosition(editor, positionOf(record));
        return;
    }
    // The character goes back at its own position and the caret returns there, so it ends in front
    // of the restored character.
    reinsertAt(editor, positionOf(record), std::string(1, static_cast<char>(record.wParam)),
               positionOf(record));
}

void undoCommand(Editor& editor, const UndoRecord& record) {
    const std::uint32_t command = record.wParam;
    // Every listed command only moved the caret, so the record is undone by returning it.
    if (std::find(kPositionCommands.begin(), kPositionCommands.end(), command) !=
        kPositionCommands.end()) {
        RestorePosition(editor, positionOf(record));
        return;
    }
    switch (command) {
    case cmd::Cut:
        // The cut text goes back at the block's start (atLine, atColumn), and the caret returns to
        // where it stood before the cut.
        reinsertAt(editor, insertionOf(record), record.text, positionOf(record));
        break;
    case cmd::Paste:
    case cmd::InsertTemplate:
    case cmd::IdLine:
        // lParam holds how many characters these commands inserted; that many are deleted forward
        // from the record's position.
        removeAt(editor, positionOf(record), static_cast<int>(record.lParam));
        break;
    case cmd::Completion:
        // The inserted completion is kept as the record's text, so its size is the number of
        // characters to remove.
        removeAt(editor, positionOf(record), static_cast<int>(record.text.size()));
        break;
    default:
        break; // not undoable: the record is only consumed
    }
}

void undoChar(Editor& editor, const UndoRecord& record) {
    UndoLog& log = editor.undoLog;
    switch (record.wParam) {
    case vk::Back:
        // The record holds the caret after the deletion; the caret ends after the text.
        RestorePosition(editor, positionOf(record));
        InsertLines(editor, record.text);
        break;
    // When the record below is an Overwritten '\r', the Enter only moved in overwrite mode: that
    // record is taken as well and only the caret returns, with nothing removed.
    case vk::Return:
        if (!log.empty() && log.last().kind == UndoKind::Overwritten && log.last().wParam == '\r') {
            RestorePosition(editor, positionOf(log.takeLast()));
            return;
        }
        // Otherwise lParam counts what NewLine inserted (breaks and indentation), which is deleted
        // forward from the record's position.
        removeAt(editor, positionOf(record), static_cast<int>(record.lParam));
        break;
    default:
        // A typed character: lParam characters are removed at the insertion point, then any text
        // the typing removed (such as blanks taken by a closing brace) is put back, and the caret
        // returns.
        removeAt(editor, insertionOf(record), static_cast<int>(record.lParam));
        if (!record.text.empty())
            InsertText(editor, record.text);
        RestorePosition(editor, positionOf(record));
        break;
    }
    // Takes the Overwritten records directly below, newest first, restoring each replaced
    // character, and stops at a '\r' one or any other kind.
    while (!log.empty() && log.last().kind == UndoKind::Overwritten && log.last().wParam != '\r')
        undoOverwritten(editor, log.takeLast());
}

void undoLines(Editor& editor, const UndoRecord& record) {
    for (const auto& [number, text] : record.lines) {
        GotoLine(editor, number);
        EditView& view = *editor.activeView;
        // Deletes as many characters as the line now holds and replaces them with its old text,
        // line by line in the order the record lists them.
        DeleteChars(editor, view.caretLine->length, false);
        InsertText(editor, text);
    }
    RestorePosition(editor, positionOf(record));
}

void undoRecord(Editor& editor, const UndoRecord& record) {
    switch (record.kind) {
    case UndoKind::Command:
        undoCommand(editor, record);
        break;
    case UndoKind::KeyDown:
        // Delete puts the deleted text back at the caret and leaves the caret in front of it; any
        // other key was a move, so only the caret returns.
        if (record.wParam == vk::Delete)
            reinsertAt(editor, positionOf(record), record.text, positionOf(record));
        else
            RestorePosition(editor, positionOf(record));
        break;
    case UndoKind::Char:
        undoChar(editor, record);
        break;
    case UndoKind::Overwritten:
        undoOverwritten(editor, record);
        break;
    case UndoKind::LinesReplaced:
        undoLines(editor, record);
        break;
    case UndoKind::LButtonDown:
    case UndoKind::RButtonDown:
    case UndoKind::VScroll:
        RestorePosition(editor, positionOf(record));
        break;
    case UndoKind::ReplaceAllStep:
    case UndoKind::ReplaceSeries:
        // Replacement undo is left to an optional callback; when none is set, the record is
        // consumed with no effect.
        if (editor.undoReplaceSeries)
            editor.undoReplaceSeries(editor, record);
        break;
    case UndoKind::SingleReplacement:
        break;
    }
}

// These records, when they belong to another view, send the user to that view instead of being
// undone in the active one.
bool visitsItsView(const UndoRecord& record) {
    return record.kind == UndoKind::LButtonDown || record.kind == UndoKind::RButtonDown ||
           (record.kind == UndoKind::Command && record.wParam == cmd::SearchDefinition);
}

// An undo can change text shown in several views of the same document, so all of them are fully
// repainted.
void repaintViews(Editor& editor) {
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == editor.activeDocument())
            view->repaint |= kRepaintAll;
}

} // namespace

void RecordPosition(Editor& editor) {
    editor.recordedPosition = CurrentPosition(editor);
}

// viewId is 0 when there is no active view. The caller fills atLine, atColumn or lines through the
// returned reference.
UndoRecord& RecordAction(Editor& editor, UndoKind kind, std::uint32_t wParam, std::int64_t lParam,
                         std::string text) {
    UndoRecord record;
    record.viewId = editor.activeView ? editor.activeView->id : 0;
    record.kind = kind;
    record.wParam = wParam;
    record.lParam = lParam;
    record.line = editor.recordedPosition.line;
    record.column = editor.recordedPosition.column;
    record.text = std::move(text);
    editor.undoLog.push(std::move(record));
    return editor.undoLog.last();
}

void RecordOverwritten(Editor& editor, char ch) {
    RecordPosition(editor);
    // The cast through unsigned char keeps characters above 127 in the range 0 to 255 instead of
    // sign-extending them into wParam.
    RecordAction(editor, UndoKind::Overwritten, static_cast<unsigned char>(ch));
}

// Does nothing on an empty log.
void DropLastRecord(Editor& editor) {
    if (!editor.undoLog.empty())
        editor.undoLog.takeLast();
}

void Undo(Editor& editor) {
    EditView* active = editor.activeView;
    if (!active)
        return;
    Unmark(editor);
    UndoLog& log = editor.undoLog;
    if (log.empty())
        return;
    UndoRecord record = log.takeLast();
    // The newest record belongs to another view.
    if (record.viewId != active->id) {
        if (visitsItsView(record)) {
            if (EditView* owner = FindView(editor, record.viewId)) {
                ActivateView(editor, owner);
                editor.host().showView(*owner);
                RestorePosition(editor, positionOf(record));
            }
            // A click or definition search of another view switches to that view and returns its
            // caret. If the view no longer exists, the record is simply dropped.
            return;
        }
        std::size_t index = log.size();
        // Searches from the newest record down for the active view's latest one.
        while (index > 0 && log.at(index - 1).viewId != active->id)
            --index;
        if (index == 0) {
            // No record belongs to the active view, so the taken record goes back and nothing is
            // undone.
            log.push(std::move(record));
            return;
        }
        // Discards the newer records of other views before taking the active view's one. Example:
        // log A1 B1 A2 B2 with B3 taken and A active: the scan stops at index 3, truncateAfter(2)
        // drops B2, and A2 is undone, so B2 and B3 are lost.
        log.truncateAfter(index - 1);
        record = log.takeLast();
    }
    // Undoing must not itself overwrite.
    const std::uint32_t overwrite = active->repaint & kOverwriteMode;
    active->repaint &= ~kOverwriteMode;
    undoRecord(editor, record);
    // Restores only the overwrite bit that was set before.
    active->repaint |= overwrite;
    Unmark(editor);
    repaintViews(editor);
}

} // namespace scrib
