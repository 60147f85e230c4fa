// Commands that work on whole lines of the active document: Tabs->Spaces,
// Spaces->tabs and Recenter.
#pragma once

namespace scrib {

class Editor;

// From the caret line to the end, leading tabs become blanks (Tabs->Spaces) or
// leading blanks become tabs and blanks (Spaces->tabs). Undo restores the lines.
void TabsToSpaces(Editor& editor);
void SpacesToTabs(Editor& editor);
// Scrolls so that the caret stands on the middle row, as far as the text allows.
void Recenter(Editor& editor);

} // namespace scrib
