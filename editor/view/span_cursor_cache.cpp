/*
 * Remembers the comment-span cursor at every kSpacing-th line of one document, so a paint far down
 * the text resumes from the nearest remembered line instead of the first. The cache observes the
 * editor's lines for as long as it exists, and any edit of the cached document drops it. It also
 * starts over when asked about another document, or when the span array's address or size has
 * changed.
 */
#include "editor/view/span_cursor_cache.h"

#include "editor/text/editor.h"

#include <algorithm>

namespace scrib {

namespace {

// Lines between remembered places: the most a paint walks.
constexpr int kSpacing = 1024;

} // namespace

SpanCursorCache::SpanCursorCache(Editor& editor) : editor_(editor) {
    editor_.observers.add(this);
}

SpanCursorCache::~SpanCursorCache() {
    editor_.observers.remove(this);
}

void SpanCursorCache::forget(const Document& document) {
    // Only the document pointer is cleared; the next cursorAt sees the mismatch and empties the
    // checkpoints.
    if (&document == document_)
        document_ = nullptr;
}

SpanCursor SpanCursorCache::cursorAt(Document& document, const TextLine* line) {
    const CommentSpans& spans = document.commentSpans;
    if (&document != document_ || spans.data() != spans_ || spans.size() != spanCount_) {
        document_ = &document;
        spans_ = spans.data();
        spanCount_ = spans.size();
        checkpoints_.clear();
    }
    const int number = document.lineNumberOf(line);
    auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), number,
                         [](int wanted, const Checkpoint& c) { return wanted < c.number; });
    Checkpoint at =
        after == checkpoints_.begin() ? Checkpoint{1, document.firstLine(), {}} : *std::prev(after);
    // The walk also stops at the sentinel, even if the wanted number has not been reached.
    while (at.number < number && at.line != document.sentinel) {
        AdvanceSpanCursor(document, at.cursor, at.line, at.line->next);
        at.line = at.line->next;
        ++at.number;
        // A checkpoint is appended only past the last one, which keeps the vector sorted for
        // upper_bound.
        if (at.number % kSpacing == 0 &&
            (checkpoints_.empty() || checkpoints_.back().number < at.number))
            checkpoints_.push_back(at);
    }
    return at.cursor;
}

} // namespace scrib
