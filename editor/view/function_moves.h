// Next function and Previous function: caret moves over the function list the
// document keeps (refreshed first).
#pragma once

namespace scrib {

class Editor;

enum class FunctionStep { Next, Previous };

// Inside a function the caret goes to the next (or previous) function of the
// list; between functions to the first one starting after the caret (or the
// last one ending before it). It lands at column 0 of the function's first
// line. False when there is no such function; O(functions).
bool GotoAdjacentFunction(Editor& editor, FunctionStep step);

} // namespace scrib
