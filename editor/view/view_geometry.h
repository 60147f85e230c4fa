// Where the window stands in its document: which line each row shows, keeping
// the caret visible (vertically and horizontally), and the vertical scroll
// actions. Plain logic; the editor window paints what it decides.
#pragma once

#include <cstdint>

namespace scrib {

class Document;
class Editor;
struct EditView;
struct TextLine;

// Repaint bits of EditView::repaint asking for the smooth one-line scroll.
inline constexpr std::uint32_t kSmoothScrollUp = 0x100;   // the text moves up a line
inline constexpr std::uint32_t kSmoothScrollDown = 0x200; // the text moves down a line

enum class PaintHint { None, ScrollUp, ScrollDown };

struct ViewChange {
    bool redrawAll = false;
    bool caretLineChanged = false;
    PaintHint hint = PaintHint::None;
};

// Row (0 .. rows - 1) of `line`, the sentinel counting as the row after the last
// line; -1 when it is not in the window.
int RowOf(const EditView& view, const TextLine* line);
// The line shown at `row`: the sentinel for rows below the end of the text.
TextLine* LineAtRow(const EditView& view, int row);
int CaretScreenColumn(const Editor& editor, const EditView& view);

// Brings the view's top line, caret row and first column up to date after an
// action, for a window `columns` characters wide, and clears the pending kinds.
ViewChange UpdateView(Editor& editor, EditView& view, int columns);

// Top line so that `line` stands in the middle row (fewer lines above it near
// the start of the text).
void CenterOn(EditView& view, TextLine* line);

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };
// The scroll bar's actions; `amount` is the page count for pages and the bar's
// position for the thumb. Any block mark goes first. False when nothing moved.
bool ScrollLines(Editor& editor, EditView& view, ScrollAction action, int amount = 1);

// The vertical scroll bar: hidden (0..0) while the text fits the window; beyond
// 32,765 lines the bar counts tens of lines.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int scale = 1;
};
ScrollBarState ScrollBarFor(Document& document, int rows, const TextLine* caretLine);

} // namespace scrib
