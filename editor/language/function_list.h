// A document's function list: building it on demand with the language's
// builder, finding the function at a line, and keeping the entries' line
// pointers and numbers current while the text is edited.
#pragma once

#include "editor/text/line_observer.h"

#include <string_view>

namespace scrib {

class Document;
class Editor;
struct FunctionEntry;
struct TextLine;

// Rebuilds the list when it is not valid (for a document with a language that
// is not an internal buffer). True when the document has functions.
bool RefreshFunctionList(Editor& editor, Document& document);
// The function whose lines hold `line` (the list is refreshed first), or null.
FunctionEntry* FunctionAt(Editor& editor, Document& document, const TextLine* line);
// The first function of that name in the current list, or null.
FunctionEntry* FindFunction(const Document& document, std::string_view name);

class FunctionListFixups : public LineObserver {
public:
    void charsInserted(Document&, TextLine* old, TextLine* line, int column, int count) override;
    void charsDeleted(Document&, TextLine* line, int column, int count) override;
    void lineSplit(Document&, TextLine* line, TextLine* head, int column, int headNumber) override;
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined,
                     int firstLength, int firstNumber) override;
    void lineInserted(Document&, TextLine* line, int number) override;
    void lineDeleted(Document&, TextLine* line, int number) override;
    void textCleared(Document&) override;
};

} // namespace scrib
