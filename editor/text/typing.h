// Typing: characters with overwrite mode, the typing limit and the closing-brace
// outdent; line breaks with automatic indentation; the editor's handling of a
// typed character (WM_CHAR) and of the Delete key, each recorded for undo.
#pragma once

namespace scrib {

class Editor;
struct Language;
struct TextLine;

// Lines longer than this get a line break before more is typed into them.
inline constexpr int kTypingLimit = 511;

// `count` copies of a printable character at the caret.
bool TypeChar(Editor& editor, unsigned char ch, int count);
// Enter: in overwrite mode moves down; with automatic indentation one break is
// indented like the text above; otherwise `count` plain breaks. Returns the
// number of characters inserted (breaks and indentation).
int NewLine(Editor& editor, int count);
int AutoIndentNewLine(Editor& editor);

// What a line opens, for automatic indentation in C.
enum class HeaderKind { None, Block, Statement };
// Block: ends with '{', or "case ...:". Statement: "if", "for", "while", "do"
// ending in ')', '&' or '|', or "else".
HeaderKind ClassifyHeaderLine(const Language& language, const TextLine& line);

// A typed character as the editor window receives it (WM_CHAR), with its repeat
// count; `control` when Control is held. False when the character is not the
// editor's (Control plus a letter: a keyboard template).
bool HandleChar(Editor& editor, unsigned char ch, int count, bool control);
// The Delete key: deletes the block as Cut does, or `count` characters forward.
bool DeleteKey(Editor& editor, int count);

} // namespace scrib
