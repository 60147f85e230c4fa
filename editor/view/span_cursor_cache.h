// Where the comment spans stand at lines a window painted before, so that
// painting far down a long file does not walk the text from its first line
// every time. Any change of the text, or new spans, forgets it all.
#pragma once

#include "editor/language/colouring.h"
#include "editor/text/line_observer.h"

#include <cstddef>
#include <vector>

namespace scrib {

class Editor;
struct CommentSpan;

class SpanCursorCache : public LineObserver {
public:
    explicit SpanCursorCache(Editor& editor);
    ~SpanCursorCache() override;
    SpanCursorCache(const SpanCursorCache&) = delete;
    SpanCursorCache& operator=(const SpanCursorCache&) = delete;

    // The same cursor SpanCursorAt gives, from the nearest remembered line before `line`.
    SpanCursor cursorAt(Document& document, const TextLine* line);

    void charsInserted(Document& document, TextLine*, TextLine*, int, int) override {
        forget(document);
    }
    void charsDeleted(Document& document, TextLine*, int, int) override { forget(document); }
    void lineSplit(Document& document, TextLine*, TextLine*, int, int) override {
        forget(document);
    }
    void linesJoined(Document& document, TextLine*, TextLine*, TextLine*, int, int) override {
        forget(document);
    }
    void lineInserted(Document& document, TextLine*, int) override { forget(document); }
    void lineDeleted(Document& document, TextLine*, int) override { forget(document); }
    void textCleared(Document& document) override { forget(document); }
    void textLoaded(Document& document) override { forget(document); }

private:
    struct Checkpoint {
        int number;
        const TextLine* line;
        SpanCursor cursor;
    };
    void forget(const Document& document);

    Editor& editor_;
    const Document* document_ = nullptr;
    const CommentSpan* spans_ = nullptr;
    std::size_t spanCount_ = 0;
    std::vector<Checkpoint> checkpoints_; // by line number, every kSpacing lines
};

} // namespace scrib
