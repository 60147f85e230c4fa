// Paints an editor view: each row's text from the first column with the
// language's colours, the selection, the overflow marker at the right edge,
// the marks of breakpoints, differences and the current line, the Level
// display in the left margin, and the caret.
#pragma once

#include "editor/window/editor_look.h"

#include <QSize>

class QPainter;

namespace scrib {

class Editor;
struct EditView;

class SpanCursorCache;

struct PaintState {
    QSize client;
    bool debugging = false;
    bool showCaret = false; // the caret: a bar in insert mode, an inverted cell in overwrite mode
    int pixelOffset = 0;    // rows drawn this many pixels lower (smooth scroll)
    SpanCursorCache* spanCursors = nullptr; // where the comment spans stand, when kept
};

void PaintView(QPainter& painter, Editor& editor, EditView& view, const EditorLook& look,
               const PaintState& state);

// The selected screen columns of a row's line: [from, to), none when the line
// holds no part of the block. `to` beyond the text marks a selected line end.
struct RowSelection {
    int from = 0;
    int to = 0;
    bool empty() const { return to <= from; }
};
RowSelection SelectionOnLine(Editor& editor, EditView& view, const struct TextLine* line);

} // namespace scrib
