// The editing the window needs from keys and clicks until the editing commands
// of the text model take these over: typing, deleting, cutting a block, and the
// undo records of moves, clicks and scrolls.
#pragma once

#include <string>

namespace scrib {
class Editor;
}

namespace scrib::input {

// The caret position the next undo record starts from.
void RecordPosition(Editor& editor);
void RecordKey(Editor& editor, int virtualKey, int count);
void RecordClick(Editor& editor, bool rightButton);
void RecordScroll(Editor& editor, int scrollAction);
void RecordCommand(Editor& editor, int command);

// A character typed into the active view (WM_CHAR): Enter, Tab, Backspace and
// the printable characters; a marked block is replaced.
void TypeCharacter(Editor& editor, char ch, int count);
// Delete: `count` characters forward.
void DeleteForward(Editor& editor, int count);
// The block's text (line breaks as LF); empty without a block.
std::string BlockText(Editor& editor);
// Deletes the block, collecting it into the paste buffer when asked; the caret
// ends at its start. False without a block.
bool DeleteBlock(Editor& editor, bool collect);

} // namespace scrib::input
