// The debugger's marks in the left margin of an editor window: a breakpoint's
// red disc and the current execution line's arrow, drawn while a debugging run
// has given the windows a margin.
#pragma once

#include "editor/window/editor_look.h"

#include <QColor>

class QPainter;

namespace scrib {

struct EditView;

inline const QColor kBreakpointMarkColour(192, 0, 0);
inline const QColor kExecutionMarkColour(255, 224, 0);

// Draws the marks of the rows shown, the first row `pixelOffset` pixels lower.
// Nothing happens without a margin.
void PaintMarginMarks(QPainter& painter, EditView& view, const EditorLook& look, int pixelOffset);

} // namespace scrib
