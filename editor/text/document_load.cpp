/*
 * Reads files into documents line by line through a LineReader that uses the editor's read buffer,
 * turning each line into a TextLine linked into the document. LoadDocument replaces a document's
 * whole text; opening into the active document, the autosave restore and reload build on it and
 * then rename, choose a language, notify observers and put every view of the document back at its
 * start. InsertFile splices a file in after the caret's line, announcing each line to observers.
 * Reload and the on-disk check compare nanosecond modification times kept on each document.
 */
#include "editor/text/document_load.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document_list.h"
#include "editor/text/editor.h"
#include "editor/text/line_reader.h"
#include "editor/text/primitives.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

// An open descriptor, closed with the scope.
class InputFile {
public:
    // fd_ is negative when the open fails; O_CLOEXEC keeps the descriptor from passing into
    // programs started with exec.
    explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~InputFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

enum class OpenProblem { None, Missing, Directory, Unreadable };

// The stat check comes first so a directory is reported as one even when opening it succeeded.
// Otherwise an errno of ENOENT counts as Missing and any other failure as Unreadable.
OpenProblem problemOpening(const std::string& path, const InputFile& file) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return OpenProblem::Directory;
    if (file.fd() >= 0)
        return OpenProblem::None;
    return errno == ENOENT ? OpenProblem::Missing : OpenProblem::Unreadable;
}

void reportReadProblems(const std::string& path, const LineReader& reader) {
    if (reader.truncations())
        ReportError(MessageFormat(Msg::LinesTruncated, path, reader.truncations()));
    if (reader.linesWithNul())
        ReportError(MessageFormat(Msg::NulCharacters, path, reader.linesWithNul()));
}

void reportLoadResult(LoadResult result) {
    // Read and NotOpened print nothing here; LoadDocument reports its own opening problems.
    if (result == LoadResult::ReadError)
        ReportMessage(Msg::FileReadWriteError);
    else if (result == LoadResult::NoMemory)
        ReportMessage(Msg::NoMoreMemory);
}

void resetViews(Editor& editor, Document& document) {
    // Every view of the document goes to the first line, which is the sentinel for an empty
    // document, with the mark cleared and a full repaint.
    for (EditView* view = editor.views; view; view = view->next) {
        if (view->document != &document)
            continue;
        view->topLine = document.firstLine();
        view->caretLine = document.firstLine();
        view->caretColumn = 0;
        view->markLine = nullptr;
        view->markColumn = 0;
        view->spanCursor = -1;
        view->repaint |= kRepaintAll;
    }
}

void chooseLanguage(Editor& editor, Document& document) {
    // A non-C language does not clear CLanguageText here; reload zeroes all flags before it gets
    // here.
    document.language = editor.languages.forFile(document.name);
    if (document.language && document.language->isC())
        document.set(Document::CLanguageText);
    document.functionList.clear();
    document.clear(Document::FunctionListValid);
    document.commentSpans.clear();
    // Using clear() resets the stale range to 0, so the comment scan is asked to cover the whole
    // text.
    document.clear(Document::CommentSpansValid);
    if (document.language)
        ScanComments(editor, document);
}

// The reload after the question: same name, caret back to its line and column.
void reload(Editor& editor) {
    Document& document = *editor.activeDocument();
    // The position is taken before the load replaces the lines.
    const CaretPosition position = CurrentPosition(editor);
    // Zeroing every flag drops Modified, Damaged and the rest; the load then sets again what the
    // new text needs.
    document.flags = 0;
    // A copy of the name is passed, because the open renames the document and the path must not
    // view the very string that a rename assigns.
    OpenIntoActiveDocument(editor, std::string(document.name));
    RestorePosition(editor, position);
    editor.activeView->repaint |= kRepaintAll;
    editor.host().documentStateChanged(document);
    // The undo entries belonged to the text just replaced.
    editor.undoLog.clear();
}

EditView* viewOf(Editor& editor, const Document& document) {
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            return view;
    return nullptr;
}

} // namespace

std::int64_t FileTime(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    // Example: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

LoadResult LoadDocument(Editor& editor, std::string_view path, Document& document) {
    // Clearing first means every outcome, NotOpened included, leaves only what was read.
    ClearDocument(editor, document);
    const std::string name(path);
    InputFile file(name);
    // A name that does not exist is no error: it becomes a new file on the first save.
    switch (problemOpening(name, file)) {
    case OpenProblem::None:
        break;
    case OpenProblem::Missing:
        return LoadResult::NotOpened;
    case OpenProblem::Directory:
        ReportError(MessageFormat(Msg::IsADirectory, name));
        return LoadResult::NotOpened;
    case OpenProblem::Unreadable:
        ReportError(MessageFormat(Msg::CannotOpenForReading, name));
        return LoadResult::NotOpened;
    }

    // Damaged stays set unless the read ends normally with no truncated line, so a partial load is
    // marked.
    document.set(Document::Damaged);
    LineReader reader(file.fd(), editor.readBuffer);
    LoadResult result = LoadResult::Read;
    std::string_view text;
    for (;;) {
        const LineReader::Status status = reader.next(text);
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::Error) {
            result = LoadResult::ReadError;
            break;
        }
        TextLine* line = TextLine::Create(text);
        if (!line) {
            result = LoadResult::NoMemory;
            break;
        }
        // Linking before the sentinel appends; the cached line number is dropped each time and no
        // new one is remembered.
        document.linkBefore(line, document.sentinel);
        ++document.lineCount;
    }
    // The time is taken whatever the result, even after a read error.
    document.fileTime = FileTime(name);
    if (result == LoadResult::Read) {
        reportReadProblems(name, reader);
        if (!reader.truncations())
            document.clear(Document::Damaged);
    }
    return result;
}

bool OpenIntoActiveDocument(Editor& editor, std::string_view path) {
    Document* document = editor.activeDocument();
    if (!document)
        return false;
    WaitCursor wait(editor.host());
    const LoadResult result = LoadDocument(editor, path, *document);
    reportLoadResult(result);
    if (result == LoadResult::ReadError || result == LoadResult::NoMemory)
        document->set(Document::Damaged);
    document->clear(Document::Modified);
    // The rename happens for every result, so a missing file still gives an empty document under
    // the new name.
    RenameDocument(editor, *document, path);
    chooseLanguage(editor, *document);
    editor.observers.notify([&](LineObserver& o) { o.textLoaded(*document); });
    resetViews(editor, *document);
    // True for a full read and for a read cut short by memory; false for NotOpened and ReadError.
    return result == LoadResult::Read || result == LoadResult::NoMemory;
}

bool RestoreCopyIntoActiveDocument(Editor& editor, std::string_view copyPath) {
    Document* document = editor.activeDocument();
    if (!document)
        return false;
    // The document's own file time survives the load of the copy, so the disk check compares
    // against the real file.
    const std::int64_t fileTime = document->fileTime;
    const LoadResult result = LoadDocument(editor, copyPath, *document);
    reportLoadResult(result);
    document->fileTime = fileTime;
    editor.observers.notify([&](LineObserver& o) { o.textLoaded(*document); });
    resetViews(editor, *document);
    if (result != LoadResult::Read || document->empty())
        return false;
    // Asks DeleteChars for the header's length plus one to cover its line break; e.g. a
    // 12-character header gives 13.
    DeleteChars(editor, document->firstLine()->length + 1, false);
    // The views go back to the start after the deletion.
    resetViews(editor, *document);
    document->set(Document::Modified);
    return true;
}

bool InsertFile(Editor& editor, std::string_view path) {
    EditView* view = editor.activeView;
    if (!view)
        return false;
    Document& document = *view->document;
    WaitCursor wait(editor.host());
    const std::string name(path);
    InputFile file(name);
    const OpenProblem problem = problemOpening(name, file);
    if (problem != OpenProblem::None) {
        ReportError(MessageFormat(
            problem == OpenProblem::Directory ? Msg::IsADirectory : Msg::InsertFileNotFound, name));
        return false;
    }
    // Marked changed before the first line is linked.
    MarkChanged(editor, kChangedLines);

    // Insertion goes before the line after the caret, so the file lands below the caret's line;
    // with the caret on the sentinel it goes at the end.
    if (view->caretLine != document.sentinel)
        view->caretLine = view->caretLine->next;
    view->caretColumn = 0;
    TextLine* before = view->caretLine;
    int number = document.lineNumberOf(before);
    TextLine* firstInserted = nullptr;
    int count = 0;
    LineReader reader(file.fd(), editor.readBuffer);
    LoadResult result = LoadResult::Read;
    std::string_view text;
    for (;;) {
        const LineReader::Status status = reader.next(text);
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::Error) {
            result = LoadResult::ReadError;
            break;
        }
        TextLine* line = TextLine::Create(text);
        if (!line) {
            result = LoadResult::NoMemory;
            break;
        }
        document.linkBefore(line, before);
        ++document.lineCount;
        // linkBefore forgot the cached number; remembering the new line keeps the next
        // lineNumberOf walk short.
        document.rememberLineNumber(line, number);
        editor.observers.notify([&](LineObserver& o) { o.lineInserted(document, line, number); });
        ++number;
        ++count;
        if (!firstInserted)
            firstInserted = line;
    }
    editor.host().printOutput(MessageFormat(Msg::LinesRead, count));
    reportLoadResult(result);
    reportReadProblems(name, reader);
    if (result != LoadResult::Read || reader.truncations())
        document.set(Document::Damaged);

    if (firstInserted) {
        // The mark on the first line after the block and the caret on its first line make the
        // inserted lines a block; with nothing read, the caret stays at column 0 of before.
        view->markLine = before;
        view->markColumn = 0;
        view->caretLine = firstInserted;
        view->caretColumn = 0;
    }
    view->repaint |= kRepaintAll;
    // The view's caret and mark go into the document's saved fields as well.
    document.savedCaretLine = view->caretLine;
    document.savedCaretColumn = view->caretColumn;
    document.savedMarkLine = view->markLine;
    document.savedMarkColumn = view->markColumn;
    // clear() resets the stale range, so the comment scan covers the whole text.
    document.clear(Document::CommentSpansValid);
    ScanComments(editor, document);
    document.functionList.clear();
    // Truncated lines still count as read: Damaged is set but the result is true.
    return result == LoadResult::Read;
}

void ReloadActiveDocument(Editor& editor) {
    Document* document = editor.activeDocument();
    if (!document)
        return;
    // An internal buffer has no file to read again.
    if (document->has(Document::InternalBuffer)) {
        ReportMessage(Msg::ReloadInternalBuffer);
        return;
    }
    if (!AskYesNo(MessageText(Msg::DiscardAndReloadQuestion)))
        return;
    reload(editor);
}

int CheckFilesChangedOnDisk(Editor& editor) {
    EditView* activeBefore = editor.activeView;
    const std::uint32_t activeId = activeBefore ? activeBefore->id : 0;
    int changed = 0;
    for (Document* document = editor.documents; document; document = document->next) {
        // Documents named untitled, in any letter case, are skipped.
        if (::strcasecmp(document->name.c_str(), "untitled") == 0)
            continue;
        const std::int64_t time = FileTime(document->name);
        // No file (time 0) or an unchanged time needs nothing.
        if (time == 0 || time == document->fileTime)
            continue;
        // The new time is stored before asking, so a declined reload is not asked about again
        // until the file changes once more; declined documents and those with no view still count.
        document->fileTime = time;
        ++changed;
        if (!AskYesNo(MessageFormat(Msg::FileChangedReloadQuestion, document->name)))
            continue;
        EditView* view = viewOf(editor, *document);
        if (!view)
            continue;
        ActivateView(editor, view);
        editor.host().showView(*view);
        // reload renames to the same name, which RenameDocument skips, so the document list this
        // loop walks is not reordered.
        reload(editor);
    }
    // The view active at the start is found again by id; when FindView returns null, whichever
    // view the loop activated stays active.
    EditView* restore = FindView(editor, activeId);
    if (restore && editor.activeView != restore) {
        ActivateView(editor, restore);
        editor.host().showView(*restore);
    }
    return changed;
}

} // namespace scrib
