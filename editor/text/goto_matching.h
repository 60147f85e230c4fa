// Goto matching (1116): from a bracket to its partner, between "#if" and its
// "#endif", and between the two ends of a comment.
#pragma once

namespace scrib {

class Editor;

// Moves the caret by the character at the caret; false when nothing moved.
bool GotoMatching(Editor& editor);

} // namespace scrib
