// A document's comment spans: scanning them with the language's scanner, the
// character hook that tells when they go stale, and keeping their line
// pointers and columns current while the text is edited.
#pragma once

#include "editor/text/line_observer.h"

namespace scrib {

class Document;
class Editor;
struct TextLine;

enum class ScanResult {
    NoColouring = 0, // colouring is off, or the document is an internal buffer; or no span
    AlreadyValid = 1,
    Found = 2, // at least one span
};

// Rescans the comments unless they are valid. When the document knows which
// lines' edits made them stale, the spans that end before those lines are kept,
// the scan starts at the first (or at the start of the comment that reaches into
// it) and stops past the last where the text agrees with the old spans again.
ScanResult ScanComments(Editor& editor, Document& document);
// Told by the editing primitives of every inserted or deleted character: runs the
// language's character hook and marks the spans stale (or rescans at once) when
// the change can alter comments. True when it can.
bool CharacterChanged(Editor& editor, Document& document, TextLine* line, int column, char ch);

class CommentSpanFixups : public LineObserver {
public:
    explicit CommentSpanFixups(Editor& editor) : editor_(editor) {}

    void charsInserted(Document&, TextLine* old, TextLine* line, int column, int count) override;
    void charsDeleted(Document&, TextLine* line, int column, int count) override;
    void lineSplit(Document&, TextLine* line, TextLine* head, int column, int headNumber) override;
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined,
                     int firstLength, int firstNumber) override;
    void lineInserted(Document&, TextLine* line, int number) override;
    void lineDeleted(Document&, TextLine* line, int number) override;
    void textCleared(Document&) override;

private:
    Editor& editor_;
};

} // namespace scrib
