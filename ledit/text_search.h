// Plain text search in a TextStore, down or up from a position, with the
// whole-word and match-case rules of the control's Find. A pattern matches
// within one line. Costs one pass over the lines searched.
#pragma once

#include "ledit/edit_history.h"
#include "ledit/text_store.h"

#include <optional>
#include <string>

namespace ledit {

struct SearchRequest {
    std::string pattern;
    bool up = false;
    bool wholeWord = false;
    bool matchCase = false;
};

// Downward: the first match that starts at or after `from`; upward: the last
// that ends at or before it. The match as a selection with the caret at its end.
std::optional<Selection> FindText(const TextStore& text, TextPosition from,
                                  const SearchRequest& request);

// Whether the text between two positions is a match of the pattern.
bool IsMatch(const TextStore& text, TextPosition start, TextPosition end,
             const SearchRequest& request);

} // namespace ledit
