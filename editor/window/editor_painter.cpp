#include "editor/window/editor_painter.h"

#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/view/span_cursor_cache.h"
#include "editor/view/view_geometry.h"
#include "editor/window/level_display.h"
#include "editor/window/margin_marks.h"
#include "platform/qt/codepage.h"

#include <QPainter>

namespace scrib {

namespace {

const QColor kBreakpointText = EditorLook::colour(0x0000C0);
const QColor kDifferenceBand = EditorLook::colour(0xFFFF80);
const QColor kExecutionBand = EditorLook::colour(0x800000);

QColor runColour(ColourKind kind, const EditorLook& look) {
    switch (kind) {
    case ColourKind::Keyword:
        return EditorLook::colour(look.colours.keyword);
    case ColourKind::Comment:
        return EditorLook::colour(look.colours.comment);
    case ColourKind::Continuation:
        return EditorLook::colour(kContinuationColour);
    default:
        return EditorLook::colour(look.colours.text);
    }
}

// Inverts a rectangle against `colour`, as the display's XOR brushes did.
void invert(QPainter& painter, const QRect& rect, const QColor& colour) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect, QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
    painter.restore();
}

} // namespace

RowSelection SelectionOnLine(Editor& editor, EditView& view, const TextLine* line) {
    RowSelection selection;
    if (!view.markLine || line == view.document->sentinel)
        return selection;
    Document& document = *view.document;
    int startNumber = document.lineNumberOf(view.markLine);
    int endNumber = document.lineNumberOf(view.caretLine);
    const TextLine* startLine = view.markLine;
    const TextLine* endLine = view.caretLine;
    int startColumn = view.markColumn;
    int endColumn = view.caretColumn;
    if (startNumber > endNumber || (startNumber == endNumber && startColumn > endColumn)) {
        std::swap(startNumber, endNumber);
        std::swap(startLine, endLine);
        std::swap(startColumn, endColumn);
    }
    const int number = document.lineNumberOf(line);
    if (number < startNumber || number > endNumber)
        return selection;
    const int tabSize = editor.options.tabSize;
    selection.from = line == startLine ? ScreenColumn(line->view(), startColumn, tabSize) : 0;
    // A line end inside the block shows as one selected column past the text.
    selection.to = line == endLine ? ScreenColumn(line->view(), endColumn, tabSize)
                                   : ScreenColumn(line->view(), line->length, tabSize) + 1;
    return selection;
}

void PaintView(QPainter& painter, Editor& editor, EditView& view, const EditorLook& look,
               const PaintState& state) {
    Document& document = *view.document;
    const QColor background = EditorLook::colour(look.colours.background);
    painter.fillRect(QRect(QPoint(0, 0), state.client), background);
    painter.setFont(look.font);
    const int lineHeight = look.lineHeight;
    const int charWidth = look.charWidth;
    const int textLeft = look.leftMargin;
    const int visibleColumns = std::max(1, (state.client.width() - textLeft) / charWidth);
    const int ascent = painter.fontMetrics().ascent();

    if (editor.colouringOn(document))
        ScanComments(editor, document);
    // During a smooth scroll one more row shows at the edge the text moves away from.
    TextLine* line = view.topLine;
    int row = 0;
    if (state.pixelOffset > 0 && line->prev != document.sentinel) {
        line = line->prev;
        row = -1;
    }
    SpanCursor cursor;
    if (line != document.sentinel)
        cursor = state.spanCursors ? state.spanCursors->cursorAt(document, line)
                                   : SpanCursorAt(document, line);
    for (; row <= view.rows && line != document.sentinel; ++row, line = line->next) {
        const int top = row * lineHeight + state.pixelOffset;
        const QRect rowRect(textLeft, top, state.client.width() - textLeft, lineHeight);
        const std::string text = ExpandTabs(*line, editor.options.tabSize);
        const bool breakpointText = (line->lineFlags & kLineBreakpoint) && !state.debugging;
        const auto runs = ColourLine(editor, document, *line, cursor);
        for (const ColourRun& run : runs) {
            const int from = std::max(run.start, view.firstColumn);
            const int to = std::min(run.start + run.length, view.firstColumn + visibleColumns + 1);
            if (from >= to)
                continue;
            painter.setPen(breakpointText ? kBreakpointText : runColour(run.kind, look));
            painter.drawText(
                textLeft + (from - view.firstColumn) * charWidth, top + ascent,
                platform::fromAnsi(std::string_view(text).substr(
                    static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
        }
        const int textEnd = static_cast<int>(text.size());
        const bool caretHere = line == view.caretLine && CaretScreenColumn(editor, view) >=
                                                             view.firstColumn + visibleColumns - 1;
        if (textEnd > view.firstColumn + visibleColumns && !caretHere) {
            // The line goes on beyond the right edge.
            const int x = textLeft + (visibleColumns - 1) * charWidth;
            painter.fillRect(
                QRect(x + charWidth / 4, top + lineHeight / 4, charWidth / 2, lineHeight / 2),
                EditorLook::colour(look.colours.text));
        }
        const RowSelection selection = SelectionOnLine(editor, view, line);
        if (!selection.empty()) {
            const int from = std::max(selection.from, view.firstColumn) - view.firstColumn;
            const int to = selection.to - view.firstColumn;
            if (to > from)
                invert(painter,
                       QRect(textLeft + from * charWidth, top, (to - from) * charWidth, lineHeight),
                       QColor(255, 255, 255));
        }
        // While debugging, a breakpoint has its mark in the margin when there is one.
        if ((line->lineFlags & kLineDifference) ||
            ((line->lineFlags & kLineBreakpoint) && state.debugging && textLeft == 0))
            invert(painter, rowRect, kDifferenceBand);
        if ((line->lineFlags & kLineExecution) && state.debugging)
            invert(painter, rowRect, kExecutionBand);
    }

    if (look.levelDisplay && textLeft > 0)
        PaintLevelDisplay(painter, editor, view, look, state.client.height());
    if (state.debugging)
        PaintMarginMarks(painter, view, look, state.pixelOffset);

    if (state.showCaret) {
        const int column = CaretScreenColumn(editor, view) - view.firstColumn;
        if (column >= 0) {
            const int width =
                (view.repaint & kOverwriteMode) ? charWidth : std::max(2, charWidth / 3);
            invert(painter,
                   QRect(textLeft + column * charWidth,
                         view.caretRow * lineHeight + state.pixelOffset, width, lineHeight),
                   QColor(255, 255, 255));
        }
    }
}

} // namespace scrib
