/*
 * Moves text between the block, the editor's paste buffer and the platform clipboard, and writes
 * the buffer to a file. The buffer holds LF-only text: CRs are stripped on import, and each LF
 * gains a CR on export and on file writes. Cut and Paste record their undo steps before changing
 * the text, then repaint every view of the active document.
 */
#include "editor/text/clipboard_commands.h"

#include "base/commands/command_ids.h"
#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/comment_scan.h"
#include "editor/language/function_list.h"
#include "editor/text/block.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"
#include "platform/ui_services.h"

namespace scrib {

namespace {

std::string withCrLf(std::string_view text) {
    std::string converted;
    // Reserves one extra byte per 16 as a guess at the number of line breaks; the string grows
    // beyond that when needed.
    converted.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

void repaintViews(Editor& editor) {
    // Every view showing the active document is fully repainted, not just the active one.
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == editor.activeDocument())
            view->repaint |= kRepaintAll;
}

} // namespace

void ExportToClipboard(Editor& editor) {
    if (editor.pasteBuffer.empty() || !editor.clipboard())
        return;
    editor.clipboard()->setText(withCrLf(editor.pasteBuffer));
}

bool ImportFromClipboard(Editor& editor) {
    if (!editor.clipboard())
        return false;
    const std::optional<std::string> text = editor.clipboard()->text();
    if (!text)
        return false;
    // The buffer is replaced only when text was read; otherwise the old buffer stays. Every CR is
    // dropped, not only those before an LF.
    editor.pasteBuffer.clear();
    for (char c : *text)
        if (c != '\r')
            editor.pasteBuffer += c;
    return true;
}

bool CopyCommand(Editor& editor) {
    if (!CopyBlockToBuffer(editor))
        return false;
    ExportToClipboard(editor);
    return true;
}

bool CutCommand(Editor& editor) {
    const std::optional<Block> block = FindBlock(editor);
    if (!block)
        return false;
    // The removal is recorded before anything changes, while the block's text is still there to
    // read. The result of CopyBlockToBuffer is not checked.
    RecordBlockRemoval(editor, *block);
    CopyBlockToBuffer(editor);
    ExportToClipboard(editor);
    const bool cut = CutBlock(editor);
    repaintViews(editor);
    return cut;
}

bool PasteCommand(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    // Its result is ignored, so when the clipboard gives no text the current buffer is pasted.
    ImportFromClipboard(editor);
    if (const std::optional<Block> block = FindBlock(editor)) {
        // The block goes first; its own record brings it back on undo.
        RecordBlockRemoval(editor, *block);
        view->caretLine = block->startLine;
        view->caretColumn = block->startColumn;
        Unmark(editor);
        // The caret goes to the block's start and the mark is cleared before deleting forward by
        // the block's length.
        DeleteChars(editor, block->length, false);
    }
    RecordPosition(editor);
    UndoRecord& record = RecordAction(editor, UndoKind::Command, cmd::Paste);
    // Colouring is suspended only around the insertion. The count of inserted characters goes into
    // the record for undo.
    editor.colouringSuspended = true;
    const int inserted = InsertLines(editor, editor.pasteBuffer);
    editor.colouringSuspended = false;
    record.lParam = inserted;
    Unmark(editor);
    // Both caches are invalidated after inserting, and comments are rescanned at once.
    document.clear(Document::CommentSpansValid);
    document.clear(Document::FunctionListValid);
    ScanComments(editor, document);
    repaintViews(editor);
    // True only when every byte of the buffer went in. An empty buffer inserts 0 and so gives
    // true.
    return inserted == static_cast<int>(editor.pasteBuffer.size());
}

bool CopyToFileCommand(Editor& editor) {
    if (editor.pasteBuffer.empty()) {
        editor.host().printOutput(MessageText(Msg::ClipboardEmpty));
        return false;
    }
    platform::FileDialogRequest request;
    request.title = MessageText(Msg::CopyToFileTitle);
    const std::optional<std::string> name = platform::ui().saveFile(request);
    // A cancelled dialog returns false without a message.
    if (!name)
        return false;
    ReplacingFileWriter writer;
    if (!writer.open(*name)) {
        ReportError(MessageFormat(Msg::CannotOpenForWriting, *name));
        return false;
    }
    // commit runs only after a successful write, and either failure is reported as a full disk.
    if (!writer.write(withCrLf(editor.pasteBuffer)) || !writer.commit()) {
        ReportMessage(Msg::WriteErrorDiskFull);
        return false;
    }
    return true;
}

bool CopyFunction(Editor& editor, std::string_view name) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    if (!RefreshFunctionList(editor, document)) {
        editor.host().printOutput(MessageText(Msg::NoFunctionsDefined));
        return false;
    }
    const FunctionEntry* function = FindFunction(document, name);
    if (!function)
        return false;
    Unmark(editor);
    // A function without a last line runs to the document's last line.
    TextLine* last = function->lastLine ? function->lastLine : document.lastLine();
    view->markLine = function->firstLine;
    view->markColumn = 0;
    view->caretLine = last;
    // The block runs from column 0 of the first line to the end of the last, leaving out the final
    // line break.
    view->caretColumn = last->length;
    view->repaint |= kRepaintAll;
    return CopyCommand(editor);
}

} // namespace scrib
