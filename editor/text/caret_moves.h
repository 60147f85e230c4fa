// Screen columns (tabs expanded) and the caret movements that editing and undo
// use. All act on the active view.
#pragma once

#include <string_view>

namespace scrib {

class Editor;
struct TextLine;

// Screen column of character index `index` of `text`: a tab advances to the next
// multiple of `tabSize`, any other character by one.
int ScreenColumn(std::string_view text, int index, int tabSize);
// The first index whose screen column reaches `column`, or the length.
int IndexAtScreenColumn(std::string_view text, int column, int tabSize);

// Each step crosses a line end as one position; false when the caret could not
// move the whole way (it moves as far as it can).
bool MoveLeft(Editor& editor, int count);
bool MoveRight(Editor& editor, int count);
// Vertical moves keep the remembered screen column; down may reach the sentinel,
// up never does.
bool MoveDown(Editor& editor, int count);
bool MoveUp(Editor& editor, int count);
// Caret to column 0 of line `number` (from 1), or to the end of the text.
void GotoLine(Editor& editor, int number);
// Caret to the first index of the caret line whose screen column reaches `column`.
void SetScreenColumn(Editor& editor, int column);
// Moves left `count` characters, then deletes `count` forward; false when
// nothing could be deleted.
bool DeleteBackward(Editor& editor, int count);

// The caret's line number (from 1) and screen column.
struct CaretPosition {
    int line = 0;
    int column = 0;
};
CaretPosition CurrentPosition(Editor& editor);
void RestorePosition(Editor& editor, CaretPosition position);

} // namespace scrib
