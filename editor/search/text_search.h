// One search step in the active view, from its caret: plain text (the document
// read as one stream of characters with LF between lines, so a pattern may span
// lines) forwards, backwards or around the end, and regular expressions
// forwards, line by line. A match is selected: the mark at one end, the caret
// at the other.
#pragma once

#include <string_view>

namespace scrib {

class Editor;
class RegularExpression;
struct SearchState;
struct TextLine;

struct TextMatch {
    TextLine* startLine = nullptr;
    int startColumn = 0;
    TextLine* endLine = nullptr;
    int endColumn = 0;
};

// Plain search in the direction of the state's flags. True when found.
bool SearchPlain(Editor& editor, const SearchState& state);
// Regular-expression search forwards from the caret (around the end with Wrap).
// True when found; the state remembers where the match ended.
bool SearchPattern(Editor& editor, SearchState& state, const RegularExpression& expression);

// The plain match at or after the caret that starts before (limitLine,
// limitColumn) when a limit is given; for the replace loop.
bool FindPlainForward(Editor& editor, const SearchState& state, TextMatch& match,
                      const TextLine* limitLine = nullptr, int limitColumn = 0);

} // namespace scrib
