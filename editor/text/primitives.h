// The four changes of a document's text: insert characters, split a line,
// delete characters, join lines. They act at the caret of the active view and
// tell every line observer, so no pointer to a line is left dangling. Each
// returns true on success.
#pragma once

#include <string_view>

namespace scrib {

class Editor;

// Kinds of MarkChanged.
inline constexpr int kChangedCaretLine = 4;
inline constexpr int kChangedLines = 8;

// Sets Modified, clears Autosaved and FunctionListValid, and asks every view of
// the active document to repaint (everything when several views show it).
void MarkChanged(Editor& editor, int kind);

// `count` copies of `ch` at the caret. On the sentinel (column 0) a new last line
// is made. Columns beyond 1,000 are refused with an internal error.
bool InsertChars(Editor& editor, int count, char ch);
// Inserts `text` (no line breaks) at the caret, which ends after it. Unlike
// typing it has no column limit: it is how pasted and restored text goes in.
bool InsertText(Editor& editor, std::string_view text);
// Inserts `text` at the caret, each LF breaking the line; stops at the first
// failure. Returns the number of characters inserted (a line break counting one).
int InsertLines(Editor& editor, std::string_view text);
// Breaks the caret line at the caret; the caret stays on the part after it.
bool SplitLine(Editor& editor);
// Deletes `count` characters forward from the caret, a line end counting one;
// with `collect` the deleted characters are appended to the paste buffer.
bool DeleteChars(Editor& editor, int count, bool collect);
// Appends the next line to the caret line. An empty last line is deleted; any
// other last line fails.
bool JoinLines(Editor& editor);

} // namespace scrib
