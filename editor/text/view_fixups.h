// Keeps every view's top, caret and mark lines, and every document's saved caret
// and mark, on live lines while the text is edited.
#pragma once

#include "editor/text/line_observer.h"

namespace scrib {

class Editor;

class ViewFixups : public LineObserver {
public:
    explicit ViewFixups(Editor& editor) : editor_(editor) {}

    void charsInserted(Document&, TextLine* old, TextLine* line, int column, int count) override;
    void charsDeleted(Document&, TextLine* line, int column, int count) override;
    void lineSplit(Document&, TextLine* line, TextLine* head, int column, int headNumber) override;
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined,
                     int firstLength, int firstNumber) override;
    void lineDeleted(Document&, TextLine* line, int number) override;
    void textCleared(Document&) override;

private:
    // Calls `fix` for every (line, column) position kept for `document`; the flag
    // tells the active view's caret apart.
    template <typename Fix> void forEachPosition(Document& document, Fix fix);

    Editor& editor_;
};

} // namespace scrib
