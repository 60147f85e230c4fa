/*
 * Locates, builds and writes the _CMSID line. InsertCmsIdLine builds the text from the document
 * name and the local time. It then either overwrites the existing line in place or inserts a new
 * first line. Either way it records one undo step and restores the caret by line number and screen
 * column.
 */
#include "editor/text/cms_id_line.h"

#include "base/commands/command_ids.h"
#include "base/format.h"
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/text/undo.h"

#include <ctime>
#include <filesystem>

namespace scrib {

CmsIdLine FindCmsIdLine(const Document& document) {
    int number = 1;
    for (TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next, ++number)
        if (line->length > 20 && line->view().starts_with(kCmsIdPrefix))
            return {line, number};
    return {};
}

std::string CmsIdDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. The fields are not zero-padded, so 5 seconds
    // prints as 5.
    return Format("%d.%d.%d.%d.%d.%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

std::string MakeCmsIdLine(std::string_view documentName, std::string_view date) {
    // stem() drops the directories and the last extension, so "src/main.c" gives "main".
    const std::string stem = std::filesystem::path(documentName).stem().string();
    return Format("%s\"$CmsFile: %s $ $Date: %s $\";", std::string(kCmsIdPrefix), stem,
                  std::string(date));
}

bool InsertCmsIdLine(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    const std::string text = MakeCmsIdLine(document.name, CmsIdDate());
    // Taken before any edit, as a line number and a screen column.
    const CaretPosition caret = CurrentPosition(editor);
    const CmsIdLine existing = FindCmsIdLine(document);
    editor.colouringSuspended = true;
    bool done = false;
    if (existing.line) {
        RecordPosition(editor);
        const std::string old(existing.line->view());
        view->caretLine = existing.line;
        view->caretColumn = 0;
        // Only the line's characters are deleted, not its break, so the line count is unchanged
        // and the caret can return to the same line. InsertText runs only if the delete succeeded.
        done = DeleteChars(editor, static_cast<int>(old.size()), false) && InsertText(editor, text);
        UndoRecord& record = RecordAction(editor, UndoKind::LinesReplaced, cmd::IdLine);
        // The record keeps the line number and the old text for undo.
        record.lines.emplace_back(existing.number, old);
        MarkChanged(editor, kChangedLines);
        RestorePosition(editor, caret);
    } else {
        // The mark is cleared and the caret put at the start of the first line before the position
        // is recorded.
        view->markLine = nullptr;
        view->caretLine = document.firstLine();
        view->caretColumn = 0;
        RecordPosition(editor);
        UndoRecord& record = RecordAction(editor, UndoKind::Command, cmd::IdLine);
        const std::string inserted = text + '\n';
        record.lParam = InsertLines(editor, inserted);
        done = record.lParam == static_cast<std::int64_t>(inserted.size());
        // The new line pushes every line down by one, so the saved caret line is increased.
        RestorePosition(editor, {caret.line + 1, caret.column});
    }
    editor.colouringSuspended = false;
    if (done)
        document.set(Document::HasCmsId);
    // Comment spans are rescanned whether or not the edit succeeded; HasCmsId is set only on
    // success.
    document.clear(Document::CommentSpansValid);
    ScanComments(editor, document);
    view->repaint |= kRepaintAll;
    return done;
}

} // namespace scrib
