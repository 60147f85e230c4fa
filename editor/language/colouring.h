// How one line is coloured: its tab-expanded text cut into runs of keywords,
// comments, strings and plain text, for the painter to draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

class Document;
class Editor;
struct TextLine;

enum class ColourKind {
    Text,
    Keyword,
    Comment,
    String,       // drawn in the text colour
    Continuation, // Fortran's continuation column, drawn in magenta
};

struct ColourRun {
    int start;  // screen column
    int length; // screen columns
    ColourKind kind;

    bool operator==(const ColourRun&) const = default;
};

// COLORREF values (0x00BBGGRR), as the settings store them.
struct EditorColours {
    std::uint32_t text = 0x000000;
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t comment = 0x808080;
    std::uint32_t keyword = 0x0000C0;

    // What the colour dialog's "default" button sets.
    static EditorColours DialogDefaults() { return {0x000000, 0xFFFFFF, 0x800000, 0x000080}; }
};
inline constexpr std::uint32_t kContinuationColour = 0xFF00FF;

// Where a painter walking down the lines stands in the document's comment spans:
// the first span that does not end before the line, and whether it began on an
// earlier line.
struct SpanCursor {
    int index = 0;
    bool open = false;
};
// The cursor for `line`, found by walking from the first line.
SpanCursor SpanCursorAt(const Document& document, const TextLine* line);
// Moves a cursor that stands at `from` down to `to` (at or after `from`).
void AdvanceSpanCursor(const Document& document, SpanCursor& cursor, const TextLine* from,
                       const TextLine* to);

// The line with tabs expanded to blanks.
std::string ExpandTabs(const TextLine& line, int tabSize);
// The runs of the expanded line, in order, covering it whole; without colouring
// the line is one text run. Comments come from the document's spans, which the
// caller has rescanned when stale; `cursor` must stand at `line` and moves on to
// the next line.
std::vector<ColourRun> ColourLine(Editor& editor, Document& document, const TextLine& line,
                                  SpanCursor& cursor);
// The same for one line on its own, rescanning stale spans first.
std::vector<ColourRun> ColourLine(Editor& editor, Document& document, const TextLine& line);

} // namespace scrib
