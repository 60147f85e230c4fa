// One comment of a document, from a start position to an end position, both
// inclusive. The editing primitives keep the line pointers and columns current.
#pragma once

#include <cstdint>
#include <vector>

namespace scrib {

struct TextLine;

struct CommentSpan {
    TextLine* startLine;
    TextLine* endLine;
    std::uint16_t startColumn;
    // At or beyond the end line's length: the comment reaches to the end of that line.
    std::uint16_t endColumn;
};

// An end column meaning "to the end of the line, however long it gets".
inline constexpr std::uint16_t kSpanToLineEnd = 0xFFFF;

// A document's comments in text order.
using CommentSpans = std::vector<CommentSpan>;

} // namespace scrib
