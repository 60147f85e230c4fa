/*
 * Paints one editor view row by row into a QPainter. For each line from the top line, PaintView
 * expands tabs, cuts the text at the first shown column and fills a RowCells with the language
 * colour runs. It then adds the overflow marker, the selection from SelectionOnLine and the
 * breakpoint, difference and execution bands before the cells paint themselves. The Level display,
 * the margin marks and the insert bar follow once every row is drawn. The comment-span cursor is
 * found once for the first painted line and then handed to ColourLine for every row.
 */
#include "editor/window/editor_painter.h"

#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/view/span_cursor_cache.h"
#include "editor/view/view_geometry.h"
#include "editor/window/level_display.h"
#include "editor/window/margin_marks.h"
#include "editor/window/row_cells.h"

#include <QPainter>

namespace scrib {

namespace {

// Colour values keep red in the low byte, as EditorLook::colour reads them.
const QColor kBreakpointText = EditorLook::colour(0x0000C0);
const QColor kDifferenceBand = EditorLook::colour(0xFFFF80);
const QColor kExecutionBand = EditorLook::colour(0x800000);

// Keyword, Comment and Continuation runs take their own colours, and any other kind takes the text
// colour.
QRgb runColour(ColourKind kind, const EditorLook& look) {
    switch (kind) {
    case ColourKind::Keyword:
        return EditorLook::colour(look.colours.keyword).rgb();
    case ColourKind::Comment:
        return EditorLook::colour(look.colours.comment).rgb();
    case ColourKind::Continuation:
        return EditorLook::colour(kContinuationColour).rgb();
    default:
        return EditorLook::colour(look.colours.text).rgb();
    }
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
    const QRgb background = EditorLook::colour(look.colours.background).rgb();
    const QRgb textColour = EditorLook::colour(look.colours.text).rgb();
    painter.fillRect(QRect(QPoint(0, 0), state.client), QColor::fromRgb(background));
    painter.setFont(look.font);
    const int lineHeight = look.lineHeight;
    const int charWidth = look.charWidth;
    const int textLeft = look.leftMargin;
    const int right = state.client.width();
    // visibleColumns counts whole cells and is at least 1, while cellColumns rounds up; a
    // 100-pixel area of 8-pixel cells gives 12 and 13.
    const int visibleColumns = std::max(1, (right - textLeft) / charWidth);
    // The partial cell at the right edge is drawn too.
    const int cellColumns = (right - textLeft + charWidth - 1) / charWidth;
    const bool overwrite = view.repaint & kOverwriteMode;
    // The caret column is relative to the first shown column and is negative when the caret lies
    // left of the view.
    const int caretColumn = CaretScreenColumn(editor, view) - view.firstColumn;
    // The insert caret is a bar drawn over whatever its cell shows.
    QRgb caretBackground = background;

    // Comment spans are rescanned before any line is coloured.
    if (editor.colouringOn(document))
        ScanComments(editor, document);
    // During a smooth scroll one more row shows at the edge the text moves away from.
    TextLine* line = view.topLine;
    int row = 0;
    // A positive offset draws the rows lower, so the line above the top line is painted at row -1.
    if (state.pixelOffset > 0 && line->prev != document.sentinel) {
        line = line->prev;
        row = -1;
    }
    SpanCursor cursor;
    if (line != document.sentinel)
        cursor = state.spanCursors ? state.spanCursors->cursorAt(document, line)
                                   : SpanCursorAt(document, line);
    // Up to rows + 1 rows are painted, so a partly shown bottom row is drawn too.
    for (; row <= view.rows && line != document.sentinel; ++row, line = line->next) {
        const int top = row * lineHeight + state.pixelOffset;
        const std::string text = ExpandTabs(*line, editor.options.tabSize);
        const int textEnd = static_cast<int>(text.size());
        // A line shorter than firstColumn yields an empty view instead of an out-of-range
        // substring.
        const std::string_view shown = std::string_view(text).substr(
            static_cast<std::size_t>(std::min(view.firstColumn, textEnd)));
        RowCells cells(shown, cellColumns, textColour, background);
        const auto runs = ColourLine(editor, document, *line, cursor);
        // Outside debugging, a breakpoint line takes the breakpoint colour in place of the
        // language colours.
        if ((line->lineFlags & kLineBreakpoint) && !state.debugging)
            cells.setColour(0, cellColumns, kBreakpointText.rgb());
        else
            for (const ColourRun& run : runs)
                cells.setColour(run.start - view.firstColumn,
                                run.start + run.length - view.firstColumn,
                                runColour(run.kind, look));

        const bool caretRow = line == view.caretLine && state.showCaret;
        // The overflow marker is left off when the caret stands in or past the last visible
        // column, so it does not cover the caret.
        const bool caretAtEdge = line == view.caretLine && caretColumn >= visibleColumns - 1;
        if (textEnd > view.firstColumn + visibleColumns && !caretAtEdge)
            cells.markOverflow(visibleColumns - 1);
        const RowSelection selection = SelectionOnLine(editor, view, line);
        if (!selection.empty())
            cells.invert(selection.from - view.firstColumn, selection.to - view.firstColumn,
                         kInvertAll);
        // While debugging, a breakpoint has its mark in the margin when there is one.
        if ((line->lineFlags & kLineDifference) ||
            ((line->lineFlags & kLineBreakpoint) && state.debugging && textLeft == 0))
            cells.invert(0, cellColumns, BandMask(kDifferenceBand));
        if ((line->lineFlags & kLineExecution) && state.debugging)
            cells.invert(0, cellColumns, BandMask(kExecutionBand));
        // In overwrite mode the caret cell is inverted here. In insert mode the cell's background
        // is kept, so the bar drawn later inverts against it.
        if (caretRow && caretColumn >= 0 && caretColumn < cellColumns) {
            if (overwrite)
                cells.invert(caretColumn, caretColumn + 1, kInvertAll);
            else
                caretBackground = cells.background(caretColumn);
        }
        cells.paint(painter, look, textLeft, top, right);
    }

    if (look.levelDisplay && textLeft > 0)
        PaintLevelDisplay(painter, editor, view, look, state.client.height());
    if (state.debugging)
        PaintMarginMarks(painter, view, look, state.pixelOffset);

    if (state.showCaret && !overwrite && caretColumn >= 0) {
        // The bar is a third of a character wide but never under 2 pixels: 8-pixel characters give
        // 2, and 12-pixel ones give 4.
        const int width = std::max(2, charWidth / 3);
        painter.fillRect(QRect(textLeft + caretColumn * charWidth,
                               view.caretRow * lineHeight + state.pixelOffset, width, lineHeight),
                         QColor::fromRgb(caretBackground ^ kInvertAll));
    }
    // The row loop stops at the sentinel, so an overwrite caret standing on it is drawn here as an
    // inverted cell on the background.
    if (state.showCaret && overwrite && view.caretLine == document.sentinel && caretColumn >= 0)
        painter.fillRect(QRect(textLeft + caretColumn * charWidth,
                               view.caretRow * lineHeight + state.pixelOffset, charWidth,
                               lineHeight),
                         QColor::fromRgb(background ^ kInvertAll));
}

} // namespace scrib
