/*
 * Keeps a document's comment spans in step with its text. ScanComments rebuilds the span list with
 * the language's scanner. When the document records a stale line range, it does not scan the whole
 * text: it keeps the spans that end before that range and rescans from a line that begins outside
 * every comment. Once Convergence sees the new scan agree with the old spans again, the old spans
 * after that point are spliced back. CharacterChanged runs the language's hook on each edited
 * character, records the edited line and flags views for a full repaint. CommentSpanFixups follows
 * the editing primitives so span line pointers and columns stay right between scans, and it resets
 * view span cursors whenever spans are erased or rebuilt.
 */
#include "editor/language/comment_scan.h"

#include "editor/language/language.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

// Sets the span cursor of each view showing this document to -1, so no view keeps a position in a
// list whose entries have been rebuilt or erased.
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
        // Reaching the sentinel means stop was never met, so partialStart falls back to scanning
        // from the first line.
        if (line == document.sentinel)
            return -1;
        while (kept < spans.size() && spans[kept].endLine == line)
            ++kept;
    }
    return static_cast<int>(kept);
}

// True only when line comes strictly before stop; line equal to stop gives false, which is how
// partialStart sees that a span starting on the start line does not reach into it from above.
bool lineBefore(const Document& document, const TextLine* line, const TextLine* stop) {
    for (const TextLine* at = document.firstLine(); at != stop && at != document.sentinel;
         at = at->next)
        if (at == line)
            return true;
    return false;
}

// Where a partial rescan from `from` must start, and how many spans it keeps: the
// start moves back to the first line of any comment that reaches into it, until
// the start line begins outside every comment.
TextLine* partialStart(const Document& document, TextLine* from, std::size_t& kept) {
    const CommentSpans& spans = document.commentSpans;
    TextLine* start = from;
    for (;;) {
        const int ended = spansEndingBefore(document, start);
        if (ended < 0) {
            kept = 0;
            return document.firstLine();
        }
        kept = static_cast<std::size_t>(ended);
        // kept equal to the span count means no comment is open at the start line.
        if (kept == spans.size() || !lineBefore(document, spans[kept].startLine, start))
            return start;
        start = spans[kept].startLine;
    }
}

// Stops a partial rescan after the edited line as soon as a line ends outside
// comments both in the new scan and in the old spans: from there on the old
// spans still hold.
class Convergence : public ScanLimit {
public:
    Convergence(const CommentSpans& old, std::size_t first, const TextLine* lastEdited)
        : old_(old), index_(first), lastEdited_(lastEdited) {}

    // Called after each scanned line with whether the new scan has a comment open at its end;
    // index_ and open_ replay the old spans up to the same line so the two states can be compared.
    bool stopAfter(const TextLine& line, bool inComment) override {
        passedEdit_ |= &line == lastEdited_;
        // Step over the old spans on this line, as a painter would.
        while (index_ < old_.size()) {
            const CommentSpan& span = old_[index_];
            // A span that starts on a later line while nothing is open leaves the old state after
            // this line settled.
            if (!open_ && span.startLine != &line)
                break;
            // A span ending here is stepped over and the loop goes on to any span starting later
            // on the same line; one ending further down stays open.
            open_ = span.endLine != &line;
            if (open_)
                break;
            ++index_;
        }
        // Stopping is refused until the last edited line is passed, because the old spans of
        // edited lines cannot be trusted.
        stopped_ = passedEdit_ && !inComment && !open_;
        return stopped_;
    }
    // The old spans that still hold, when the scan stopped early.
    std::size_t keptFrom() const { return stopped_ ? index_ : old_.size(); }

private:
    const CommentSpans& old_;
    std::size_t index_;
    const TextLine* lastEdited_;
    bool open_ = false;
    bool passedEdit_ = false;
    bool stopped_ = false;
};

// kSpanToLineEnd must not move; other columns at or after from move by delta, e.g. from 5 and
// delta 3 turn 5 into 8 and leave 4 alone.
void shiftColumn(std::uint16_t& column, int from, int delta) {
    if (column != kSpanToLineEnd && column >= from)
        column = static_cast<std::uint16_t>(column + delta);
}

// Columns inside the deleted range collapse onto its start: from 4 and count 3 turn 5 into 4 and
// 10 into 7.
void dropColumns(std::uint16_t& column, int from, int count) {
    if (column != kSpanToLineEnd && column >= from)
        column = static_cast<std::uint16_t>(std::max(column - count, from));
}

// A comment that runs to the end of its line (a line comment, not a block comment
// left open at the end of the text).
bool isLineComment(const Document& document, const CommentSpan& span, const TextLine& text) {
    if (span.startLine != span.endLine || span.endColumn != kSpanToLineEnd)
        return false;
    // Outside C every single-line span to line end counts as a line comment; in C a block comment
    // left open on the last line has the same shape, so the text at the start column is checked
    // for //.
    if (!document.language || !document.language->isC())
        return true;
    return text.view().substr(span.startColumn).starts_with("//");
}

} // namespace

ScanResult ScanComments(Editor& editor, Document& document) {
    if (document.has(Document::CommentSpansValid))
        return ScanResult::AlreadyValid;
    const Language* language = document.language;
    // Colouring off, an internal buffer or a language without scanner leave the spans untouched.
    if (!editor.colouringOn(document) || document.has(Document::InternalBuffer) ||
        !language->commentScanner)
        return ScanResult::NoColouring;
    CommentSpans spans;
    const int first = document.staleCommentsFirst();
    const int last = document.staleCommentsLast();
    // A stale range that does not lie within the document's lines forces a scan of the whole text
    // from the first line.
    if (first < 1 || last > document.lineCount) {
        ScanLimit whole;
        language->commentScanner(*language, document, document.firstLine(), spans, whole);
    } else {
        std::size_t kept = 0;
        // The new list is the old spans ending before start, then the rescan's spans, then the old
        // spans from where the scan converged; the old list is replaced only after all three are
        // gathered, so Convergence reads it unchanged throughout.
        TextLine* start = partialStart(document, document.lineAt(first), kept);
        const CommentSpans& old = document.commentSpans;
        spans.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept));
        Convergence convergence(old, kept, document.lineAt(last));
        language->commentScanner(*language, document, start, spans, convergence);
        // If the scan never converged, keptFrom is the old count and nothing more is appended.
        spans.insert(spans.end(), old.begin() + static_cast<std::ptrdiff_t>(convergence.keptFrom()),
                     old.end());
    }
    document.commentSpans = std::move(spans);
    document.set(Document::CommentSpansValid);
    resetSpanCursors(editor, document);
    // An empty list reports NoColouring even though the spans are now marked valid.
    return document.commentSpans.empty() ? ScanResult::NoColouring : ScanResult::Found;
}

bool CharacterChanged(Editor& editor, Document& document, TextLine* line, int column, char ch) {
    const Language* language = document.language;
    if (!language || !language->characterHook || !editor.colouringOn(document))
        return false;
    const CommentChange change = language->characterHook(*language, *line, column, ch);
    if (change == CommentChange::None)
        return false;
    // Recording the line lets the next ScanComments rescan from there instead of from the first
    // line.
    document.commentsChangedOn(document.lineNumberOf(line));
    // Each view of the document repaints whole, as a comment change can recolour lines far below
    // the edit.
    for (EditView* view = editor.views; view; view = view->next)
        if (view->document == &document)
            view->repaint |= kRepaintAll;
    // RescanNow brings the spans up to date before returning; Stale leaves that to the next
    // ScanComments call.
    if (change == CommentChange::RescanNow)
        ScanComments(editor, document);
    return true;
}

// The insert may hand the text to a new line object: boundaries on old move to line, and columns
// at or after the insert shift right by count.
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

// head receives the text before column and line keeps the rest: a boundary before column moves to
// head unchanged, one at or after it moves left by column, e.g. a split at 9 turns column 12 into
// 3.
void CommentSpanFixups::lineSplit(Document& document, TextLine* line, TextLine* head, int column,
                                  int headNumber) {
    document.shiftStaleComments(headNumber, 1, false);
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
        // Example: splitting "x = 1; // note" at column 9 leaves the line comment starting at 7
        // wholly on head, still running to its end.
        if (span.endLine == line) {
            if (endsWithHead || span.endColumn < column)
                span.endLine = head;
            else if (span.endColumn != kSpanToLineEnd)
                span.endColumn = static_cast<std::uint16_t>(span.endColumn - column);
        }
    }
}

// joined holds first's text followed by second's, so boundaries from second move right by
// firstLength; an end at kSpanToLineEnd on first now reaches over second's text too.
void CommentSpanFixups::linesJoined(Document& document, TextLine* first, TextLine* second,
                                    TextLine* joined, int firstLength, int firstNumber) {
    document.shiftStaleComments(firstNumber + 1, -1, true);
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

// Spans point at lines, not line numbers, so only the stale range needs renumbering.
void CommentSpanFixups::lineInserted(Document& document, TextLine*, int number) {
    document.shiftStaleComments(number, 1, true);
}

// line must still be readable here, as its next and prev take over the ends of spans crossing it.
void CommentSpanFixups::lineDeleted(Document& document, TextLine* line, int number) {
    document.shiftStaleComments(number + 1, -1, true);
    CommentSpans& spans = document.commentSpans;
    std::erase_if(spans, [line](const CommentSpan& span) {
        return span.startLine == line && span.endLine == line;
    });
    // A span starting on the deleted line now starts at column 0 of the next line; one ending
    // there ends at the end of the previous line.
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
    // The cursors are reset too, since the list they index is now empty.
    document.commentSpans.clear();
    resetSpanCursors(editor_, document);
}

} // namespace scrib
