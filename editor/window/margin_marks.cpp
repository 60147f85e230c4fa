/*
 * Draws a breakpoint disc and an execution arrow in the left margin for each row the view shows.
 * PaintMarginMarks walks the view's lines from its top line and, for each row, works out a centred
 * square cell with markCell. It then paints a disc, an arrow or both, according to the line's
 * flags.
 */
#include "editor/window/margin_marks.h"

#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/text/text_line.h"
#include "editor/view/view_geometry.h"

#include <QPainter>
#include <QPolygon>

namespace scrib {

namespace {

// The square cell of the margin on a row, centred.
QRect markCell(const EditorLook& look, int top) {
    // The side is the smaller of the margin width and the line height, less 4, and never under 4:
    // a margin of 16 and a height of 20 give a side of 12, placed 2 pixels from the left and 4
    // pixels down the row.
    const int side = std::max(4, std::min(look.leftMargin, look.lineHeight) - 4);
    return QRect((look.leftMargin - side) / 2, top + (look.lineHeight - side) / 2, side, side);
}

void paintBreakpoint(QPainter& painter, const QRect& cell) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBreakpointMarkColour);
    painter.drawEllipse(cell);
}

// An arrow pointing at the text, its body a bar and its head a triangle.
void paintExecution(QPainter& painter, const QRect& cell) {
    const int middle = cell.center().y();
    const int half = std::max(2, cell.height() / 2);
    // The bar covers the left half of the cell at half the head's height; the triangle head runs
    // from the middle to the right edge.
    const int headStart = cell.left() + cell.width() / 2;
    QPolygon arrow;
    arrow << QPoint(cell.left(), middle - half / 2) << QPoint(headStart, middle - half / 2)
          << QPoint(headStart, middle - half) << QPoint(cell.right(), middle)
          << QPoint(headStart, middle + half) << QPoint(headStart, middle + half / 2)
          << QPoint(cell.left(), middle + half / 2);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(kExecutionMarkColour);
    painter.drawPolygon(arrow);
}

} // namespace

void PaintMarginMarks(QPainter& painter, EditView& view, const EditorLook& look, int pixelOffset) {
    if (look.leftMargin <= 0)
        return;
    Document& document = *view.document;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    TextLine* line = view.topLine;
    int row = 0;
    // While a smooth scroll shifts the rows down by pixelOffset, the line above the top one is
    // partly visible, so drawing starts one row earlier, at row -1.
    if (pixelOffset > 0 && line->prev != document.sentinel) {
        line = line->prev;
        row = -1;
    }
    // Goes up to row view.rows inclusive so that a partly shown bottom row is drawn, and stops at
    // the sentinel after the last line.
    for (; row <= view.rows && line != document.sentinel; ++row, line = line->next) {
        const QRect cell = markCell(look, row * look.lineHeight + pixelOffset);
        if (line->lineFlags & kLineBreakpoint)
            paintBreakpoint(painter, cell);
        if (line->lineFlags & kLineExecution)
            paintExecution(painter, cell);
    }
    painter.restore();
}

} // namespace scrib
