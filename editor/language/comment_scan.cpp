#include "editor/language/comment_scan.h"

#include "editor/language/language.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

void resetSpanCursors(Editor& editor, const Document& document) {
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            view->spanCursor = -1;
}

// Number of spans, from the first, that end on the lines before `stop`; -1 when
// `stop` is not a line of the document.
int spansEndingBefore(const Document& document, const TextLine* stop) {
    const CommentSpans& spans = document.commentSpans;
    std::size_t kept = 0;
    for (const TextLine* line = document.firstLine(); line != stop; line = line->next) {
        if (line == document.sentinel)
            return -1;
        while (kept < spans.size() && spans[kept].endLine == line)
            ++kept;
    }
    return static_cast<int>(kept);
}

bool lineBefore(const Document& document, const TextLine* line, const TextLine* stop) {
    for (const TextLine* at = document.firstLine(); at != stop && at != document.sentinel;
         at = at->next)
        if (at == line)
            return true;
    return false;
}

// Where a partial rescan from `from` must start, and how many spans it keeps.
TextLine* partialStart(const Document& document, TextLine* from, std::size_t& kept) {
    const int ended = spansEndingBefore(document, from);
    if (ended < 0) {
        kept = 0;
        return document.firstLine();
    }
    TextLine* start = from;
    const CommentSpans& spans = document.commentSpans;
    if (static_cast<std::size_t>(ended) < spans.size() &&
        lineBefore(document, spans[static_cast<std::size_t>(ended)].startLine, from))
        start = spans[static_cast<std::size_t>(ended)].startLine;
    kept = static_cast<std::size_t>(spansEndingBefore(document, start));
    return start;
}

void shiftColumn(std::uint16_t& column, int from, int delta) {
    if (column != kSpanToLineEnd && column >= from)
        column = static_cast<std::uint16_t>(column + delta);
}

void dropColumns(std::uint16_t& column, int from, int count) {
    if (column != kSpanToLineEnd && column >= from)
        column = static_cast<std::uint16_t>(std::max(column - count, from));
}

// A comment that runs to the end of its line (a line comment, not a block comment
// left open at the end of the text).
bool isLineComment(const Document& document, const CommentSpan& span, const TextLine& text) {
    if (span.startLine != span.endLine || span.endColumn != kSpanToLineEnd)
        return false;
    if (!document.language || !document.language->isC())
        return true;
    return text.view().substr(span.startColumn).starts_with("//");
}

} // namespace

ScanResult ScanComments(Editor& editor, Document& document, TextLine* from) {
    if (document.has(Document::CommentSpansValid))
        return ScanResult::AlreadyValid;
    const Language* language = document.language;
    if (!editor.colouringOn(document) || document.has(Document::InternalBuffer) ||
        !language->commentScanner)
        return ScanResult::NoColouring;
    CommentSpans spans;
    TextLine* start = document.firstLine();
    if (from) {
        std::size_t kept = 0;
        start = partialStart(document, from, kept);
        spans.assign(document.commentSpans.begin(),
                     document.commentSpans.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    language->commentScanner(*language, document, start, spans);
    document.commentSpans = std::move(spans);
    document.set(Document::CommentSpansValid);
    resetSpanCursors(editor, document);
    return document.commentSpans.empty() ? ScanResult::NoColouring : ScanResult::Found;
}

int SpanStartingOn(const Document& document, const TextLine* line) {
    for (std::size_t i = 0; i < document.commentSpans.size(); ++i)
        if (document.commentSpans[i].startLine == line)
            return static_cast<int>(i);
    return -1;
}

int FirstSpanFrom(Document& document, const TextLine* line) {
    const int ended = spansEndingBefore(document, line);
    return ended < 0 || static_cast<std::size_t>(ended) >= document.commentSpans.size() ? -1
                                                                                        : ended;
}

void CharacterChanged(Editor& editor, Document& document, TextLine* line, int column, char ch) {
    const Language* language = document.language;
    if (!language || !language->characterHook || !editor.colouringOn(document))
        return;
    const bool wasValid = document.has(Document::CommentSpansValid);
    const CommentChange change = language->characterHook(*language, *line, column, ch);
    if (change == CommentChange::None)
        return;
    document.clear(Document::CommentSpansValid);
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            view->repaint |= kRepaintAll;
    if (change == CommentChange::RescanNow)
        ScanComments(editor, document, wasValid ? line : nullptr);
}

void CommentSpanFixups::charsInserted(Document& document, TextLine* old, TextLine* line, int column,
                                      int count) {
    for (CommentSpan& span : document.commentSpans) {
        if (span.startLine == old) {
            span.startLine = line;
            shiftColumn(span.startColumn, column, count);
        }
        if (span.endLine == old) {
            span.endLine = line;
            shiftColumn(span.endColumn, column, count);
        }
    }
}

void CommentSpanFixups::charsDeleted(Document& document, TextLine* line, int column, int count) {
    for (CommentSpan& span : document.commentSpans) {
        if (span.startLine == line)
            dropColumns(span.startColumn, column, count);
        if (span.endLine == line)
            dropColumns(span.endColumn, column, count);
    }
}

void CommentSpanFixups::lineSplit(Document& document, TextLine* line, TextLine* head, int column,
                                  int) {
    for (CommentSpan& span : document.commentSpans) {
        // A line comment broken in two ends with the first part.
        const bool endsWithHead = span.startLine == line && span.startColumn < column &&
                                  isLineComment(document, span, *head);
        if (span.startLine == line) {
            if (span.startColumn < column)
                span.startLine = head;
            else
                span.startColumn = static_cast<std::uint16_t>(span.startColumn - column);
        }
        if (span.endLine == line) {
            if (endsWithHead || span.endColumn < column)
                span.endLine = head;
            else if (span.endColumn != kSpanToLineEnd)
                span.endColumn = static_cast<std::uint16_t>(span.endColumn - column);
        }
    }
}

void CommentSpanFixups::linesJoined(Document& document, TextLine* first, TextLine* second,
                                    TextLine* joined, int firstLength, int) {
    for (CommentSpan& span : document.commentSpans) {
        if (span.startLine == first) {
            span.startLine = joined;
        } else if (span.startLine == second) {
            span.startLine = joined;
            shiftColumn(span.startColumn, 0, firstLength);
        }
        if (span.endLine == first) {
            span.endLine = joined;
        } else if (span.endLine == second) {
            span.endLine = joined;
            shiftColumn(span.endColumn, 0, firstLength);
        }
    }
}

void CommentSpanFixups::lineDeleted(Document& document, TextLine* line, int) {
    CommentSpans& spans = document.commentSpans;
    std::erase_if(spans, [line](const CommentSpan& span) {
        return span.startLine == line && span.endLine == line;
    });
    for (CommentSpan& span : spans) {
        if (span.startLine == line) {
            span.startLine = line->next;
            span.startColumn = 0;
        }
        if (span.endLine == line) {
            span.endLine = line->prev;
            span.endColumn = kSpanToLineEnd;
        }
    }
    resetSpanCursors(editor_, document);
}

void CommentSpanFixups::textCleared(Document& document) {
    document.commentSpans.clear();
    resetSpanCursors(editor_, document);
}

} // namespace scrib
