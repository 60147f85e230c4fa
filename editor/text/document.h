// An open text file: a circular list of lines around a sentinel line, its name,
// flags, language data and the time of the file on disk. One document exists per
// file name; any number of views show it.
#pragma once

#include "base/memory.h"
#include "editor/language/comment_span.h"
#include "editor/language/function_entry.h"
#include "editor/text/text_line.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scrib {

struct Language;

class Document : public GuardedRecord {
public:
    enum Flag : std::uint16_t {
        Modified = 0x0002,
        Damaged = 0x0004,
        InternalBuffer = 0x0008,
        FunctionListValid = 0x0080,
        CommentSpansValid = 0x0100,
        HasCmsId = 0x0200,
        CLanguageText = 0x0400,
        Autosaved = 0x2000,
    };

    // An empty document (only the sentinel) with this name; null when memory is refused.
    static Document* Create(std::string_view name);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Document* next = nullptr; // in the open-documents list
    // Zero-length list head: its next is the first line, its prev the last. A
    // caret on the sentinel stands at the end of the text.
    TextLine* sentinel = nullptr;
    // Caret and mark of the view that was deactivated last.
    TextLine* savedCaretLine = nullptr;
    TextLine* savedMarkLine = nullptr;
    int savedCaretColumn = 0;
    int savedMarkColumn = 0;
    int viewCount = 0;
    std::uint16_t flags = 0;
    std::string name; // exactly as passed when the document was opened
    int lineCount = 0;
    FunctionList functionList;
    CommentSpans commentSpans;
    const Language* language = nullptr;
    std::int64_t fileTime = 0; // modification time on disk in ns; 0 when there is no file

    TextLine* firstLine() const { return sentinel->next; }
    TextLine* lastLine() const { return sentinel->prev; }
    bool empty() const { return sentinel->next == sentinel; }

    bool has(Flag flag) const { return (flags & flag) != 0; }
    void set(Flag flag) { flags |= flag; }
    // Clearing CommentSpansValid this way asks for a scan of the whole text.
    void clear(Flag flag) {
        flags &= static_cast<std::uint16_t>(~flag);
        if (flag == CommentSpansValid)
            staleFirst_ = staleLast_ = 0;
    }

    // An edit of line `number` may have changed the comments: the spans go stale,
    // and while only known lines changed a rescan can start and end near them.
    void commentsChangedOn(int number);
    // The first and last line whose edits made the spans stale; 0 when unknown.
    int staleCommentsFirst() const { return staleFirst_; }
    int staleCommentsLast() const { return staleLast_; }
    // Lines from `from` on moved by `delta`; `first` tells whether a stale first
    // line at `from` itself moves too.
    void shiftStaleComments(int from, int delta, bool moveFirstAtFrom);

    // 1-based number of a line of this document; lineCount + 1 for the sentinel.
    // Walks from the nearest known position, so numbers near the last one asked
    // for, or near either end, are cheap.
    int lineNumberOf(const TextLine* line);
    // Line number `number` (1-based); the sentinel when the number is past the end.
    TextLine* lineAt(int number);

    // The editing primitives tell the document where a line stands after they
    // change the list, or that they do not know.
    void rememberLineNumber(TextLine* line, int number);
    void forgetLineNumbers();

    // List surgery without bookkeeping: callers count lines, tell observers and,
    // as linking and unlinking forget the known line number, remember a new one.
    void linkBefore(TextLine* line, TextLine* before);
    void replaceLine(TextLine* old, TextLine* replacement);
    void unlink(TextLine* line);

private:
    Document() = default;

    TextLine* knownLine_ = nullptr;
    int knownNumber_ = 0;
    int staleFirst_ = 0;
    int staleLast_ = 0;
};

} // namespace scrib
