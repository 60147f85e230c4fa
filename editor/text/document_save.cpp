/*
 * Writes documents to disk through a ReplacingFileWriter, one line at a time with CRLF endings,
 * stripping trailing blanks from the document's own lines on the way. SaveDocument wraps the write
 * with questions about damaged text and unbalanced C or eiffel code, an optional backup, a date
 * stamp on the CMS id line and keeping the old file's permission bits. SaveAllModified saves each
 * modified document through one of its views. BackupName and MakeBackup derive and create the
 * backup next to the file.
 */
#include "editor/text/document_save.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/text/balance_check.h"
#include "editor/text/cms_id_line.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/editor.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace scrib {

namespace {

namespace fs = std::filesystem;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Removes trailing blanks and tabs; the views and spans on the line follow.
void trimLine(Editor& editor, Document& document, TextLine* line) {
    // Example: "ab \t" has length 4; the loop stops at 2 and removes 2 characters, reported to
    // observers as a deletion at column 2.
    int length = line->length;
    while (length > 0 && isBlank(line->text()[length - 1]))
        --length;
    const int removed = line->length - length;
    if (removed == 0)
        return;
    line->setLength(length);
    editor.observers.notify(
        [&](LineObserver& o) { o.charsDeleted(document, line, length, removed); });
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            view->repaint |= kRepaintAll;
}

Document* documentNamed(Editor& editor, std::string_view path) {
    Document* active = editor.activeDocument();
    // The active document wins when its name matches; otherwise an exact-name search that never
    // creates a document.
    if (active && active->name == path)
        return active;
    return FindDocument(editor, path, false);
}

bool writeDocument(Editor& editor, std::string_view path, std::optional<mode_t> mode) {
    const std::string name(path);
    Document* document = documentNamed(editor, path);
    if (!document) {
        ReportError(MessageFormat(Msg::DocumentNotOpen, name));
        return false;
    }
    ReplacingFileWriter writer;
    if (!writer.open(name, {.mode = mode})) {
        ReportError(MessageFormat(Msg::CannotOpenForWriting, name));
        return false;
    }
    // Trimming changes the text in memory too; a write failure returns at once, leaving the
    // earlier lines trimmed and commit never called.
    for (TextLine* line = document->firstLine(); line != document->sentinel; line = line->next) {
        trimLine(editor, *document, line);
        // Every line, the last one included, ends with "\r\n".
        if (!writer.write(line->view()) || !writer.write("\r\n")) {
            ReportMessage(Msg::WriteErrorDiskFull);
            return false;
        }
    }
    if (!writer.commit()) {
        ReportMessage(Msg::WriteErrorDiskFull);
        return false;
    }
    // Recording the new time keeps CheckFilesChangedOnDisk from treating this write as a change
    // made elsewhere.
    document->fileTime = FileTime(name);
    editor.host().deleteAutosaveCopy(*document);
    document->clear(Document::Autosaved);
    return true;
}

std::optional<std::string> balanceProblem(const Editor& editor, const Document& document) {
    // Only with a language and the check-on-save option; C and the language named eiffel have
    // checks, any other language none.
    if (!document.language || !(editor.options.editorFlags & kCheckSyntaxOnSave))
        return std::nullopt;
    if (document.language->isC())
        return CheckCBalance(document);
    if (document.language->name == "eiffel")
        return CheckEiffelBalance(document);
    return std::nullopt;
}

// Writes the current date between the ':' after "$D" and the next '$', blank-padded
// and never past the '$': the line keeps its length.
void stampCmsIdLine(Editor& editor, Document& document) {
    TextLine* line = FindCmsIdLine(document).line;
    if (!line)
        return;
    document.set(Document::HasCmsId);
    const std::string_view text = line->view();
    const std::size_t tag = text.find("$D");
    // With no "$D" colon becomes npos too, so a line without the tag or its colon stays unchanged,
    // though HasCmsId is already set.
    const std::size_t colon = tag == std::string_view::npos ? tag : text.find(':', tag);
    if (colon == std::string_view::npos)
        return;
    std::size_t end = text.find('$', colon);
    // With no closing '$' the field runs to the end of the line.
    if (end == std::string_view::npos)
        end = text.size();
    const std::string date = CmsIdDate();
    char* field = line->text() + colon + 1;
    // Example: colon at 10 and '$' at 21 leave room 10: a shorter date is blank-padded, a longer
    // one cut at 10 characters.
    const std::size_t room = end - colon - 1;
    for (std::size_t i = 0; i < room; ++i)
        field[i] = i < date.size() ? date[i] : ' ';
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            view->repaint |= kRepaintAll;
}

std::optional<mode_t> modeOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // 07777 keeps the permission bits with setuid, setgid and sticky, dropping the file type.
    return info.st_mode & 07777;
}

EditView* viewOf(Editor& editor, const Document& document) {
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            return view;
    return nullptr;
}

} // namespace

bool WriteDocument(Editor& editor, std::string_view path) {
    return writeDocument(editor, path, std::nullopt);
}

bool SaveDocument(Editor& editor) {
    Document* document = editor.activeDocument();
    // Nothing to save counts as success.
    if (!document || !document->has(Document::Modified))
        return true;
    WaitCursor wait(editor.host());
    if (document->has(Document::Damaged)) {
        // Saving damaged text needs a yes, which clears Damaged so later saves of this text do not
        // ask again.
        if (!AskYesNo(MessageText(Msg::SaveTruncatedQuestion)))
            return false;
        document->clear(Document::Damaged);
    }
    if (auto problem = balanceProblem(editor, *document)) {
        if (!AskYesNo(MessageFormat(Msg::SaveDespiteCheckQuestion, *problem)))
            return false;
    }
    const std::string name = document->name;
    // Taken before the backup moves the file away, so the new file keeps it.
    const std::optional<mode_t> mode = modeOf(name);
    if (editor.options.editorFlags & kMakeBackups)
        MakeBackup(name);
    // The stamp goes in before the lines are written, so the saved file carries it.
    stampCmsIdLine(editor, *document);
    const bool written = writeDocument(editor, name, mode);
    if (written)
        document->clear(Document::Modified);
    // The host hears of the state whether or not the write succeeded.
    editor.host().documentStateChanged(*document);
    return written;
}

bool SaveAllModified(Editor& editor) {
    EditView* before = editor.activeView;
    bool saved = true;
    // The loop ends at the first failed or declined save; internal buffers and documents with no
    // view are passed over.
    for (Document* document = editor.documents; document && saved; document = document->next) {
        if (!document->has(Document::Modified) || document->has(Document::InternalBuffer))
            continue;
        EditView* view = viewOf(editor, *document);
        if (!view)
            continue;
        ActivateView(editor, view);
        saved = SaveDocument(editor);
    }
    // The view active at the start is activated again.
    if (before)
        ActivateView(editor, before);
    return saved;
}

std::string BackupName(std::string_view path) {
    // Example: dir/file.cpp gives dir/file.~cp, keeping at most two characters of the extension;
    // file gives file.~, and dir.x/file gives dir.x/file.~ because that dot lies before the name.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return std::string(path) + ".~";
    return std::string(path.substr(0, dot)) + ".~" + std::string(path.substr(dot + 1, 2));
}

bool MakeBackup(std::string_view path) {
    const fs::path file(path);
    const fs::path backup(BackupName(path));
    std::error_code ec;
    // No file means nothing to back up, which counts as success; an error from exists counts the
    // same way.
    if (!fs::exists(file, ec))
        return true;
    // A removal error is ignored; the rename's own error code decides what follows.
    fs::remove(backup, ec);
    fs::rename(file, backup, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    // Another file system: copy, then delete.
    if (!fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec))
        return false;
    fs::remove(file, ec);
    return !ec;
}

} // namespace scrib
