// Everything that keeps a pointer to a line across edits (views, comment spans,
// function lists, bookmarks, breakpoints) joins the editor's observer list and
// is told of every change of the line list, so its pointers never dangle.
#pragma once

#include <vector>

namespace scrib {

class Document;
struct TextLine;

class LineObserver {
public:
    virtual ~LineObserver() = default;

    // `count` characters went in at `column`. When the line had to grow, `old` was
    // replaced by `line` and is freed after the call; otherwise old == line.
    virtual void charsInserted(Document&, TextLine* /*old*/, TextLine* /*line*/, int /*column*/,
                               int /*count*/) {}
    // `count` characters were removed from `line` at `column`.
    virtual void charsDeleted(Document&, TextLine* /*line*/, int /*column*/, int /*count*/) {}
    // `line` was broken at `column`: the new record `head`, linked before it, holds
    // the text before the column (and has number `headNumber`); `line` keeps the rest.
    virtual void lineSplit(Document&, TextLine* /*line*/, TextLine* /*head*/, int /*column*/,
                           int /*headNumber*/) {}
    // `second` was appended to `first` (number `firstNumber`, `firstLength`
    // characters before the join), giving `joined`: either `first` itself or a new
    // record. The lines that are not `joined` are freed after the call.
    virtual void linesJoined(Document&, TextLine* /*first*/, TextLine* /*second*/,
                             TextLine* /*joined*/, int /*firstLength*/, int /*firstNumber*/) {}
    // A new line was linked in as line `number`.
    virtual void lineInserted(Document&, TextLine* /*line*/, int /*number*/) {}
    // Line `number` is unlinked and freed after the call.
    virtual void lineDeleted(Document&, TextLine* /*line*/, int /*number*/) {}
    // Every line of the document is about to be freed (clear, load, close).
    virtual void textCleared(Document&) {}
    // The document holds freshly read text.
    virtual void textLoaded(Document&) {}
};

// The observers in the order they joined; each is told of every change.
class LineObservers {
public:
    void add(LineObserver* observer);
    void remove(LineObserver* observer);

    template <typename Event> void notify(Event&& event) const {
        for (LineObserver* observer : observers_)
            event(*observer);
    }

private:
    std::vector<LineObserver*> observers_;
};

} // namespace scrib
