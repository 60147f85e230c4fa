// The editor window's caret moves and the selection commands built on them:
// word moves, Home and End, the text's start and end, and "extend", which moves
// the caret with a block running from the mark.
#pragma once

#include <string>

namespace scrib {

class Editor;
struct EditView;

// Word moves (identifier characters are letters, digits and '_'); false when the
// caret stands at the end (or start) of the text.
bool WordRight(Editor& editor);
bool WordLeft(Editor& editor);
// Home: to the first non-blank character, or to column 0 when the caret is
// already there or before it. End: to the end of the line. False when nothing moved.
bool HomeKey(Editor& editor);
bool EndKey(Editor& editor);

enum class Extension {
    Left,
    Right,
    Up,
    Down,
    LineStart,
    LineEnd,
    PageUp,
    PageDown,
    WordLeft,
    WordRight,
    TextStart,
    TextEnd,
};
// Sets the mark at the caret when there is no block, moves the caret, and keeps
// the block from the mark to the caret; a move back onto the mark by a character
// removes the block. False when nothing moved.
bool ExtendSelection(Editor& editor, Extension extension);

// Removes the block mark of the active view (repainting when there was one).
void RemoveMark(Editor& editor);
// The identifier around the caret: the caret goes to its first character and the
// mark after its last. False when the caret is not on one.
bool SelectIdentifier(Editor& editor);
// The identifier at the caret, or the nearest one to its left on the same line.
std::string WordAtCaret(const Editor& editor);

} // namespace scrib
