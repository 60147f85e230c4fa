// The control's layout, scrolling and painting.
#include "ledit/ledit.h"
#include "ledit/log_font.h"
#include "ledit/row_painter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ledit {

namespace {

// Gap in pixels left of the text, and also right of it when rows are wrapped.
constexpr int kPadding = 2;
// Caret width in pixels, also counted when scrolling the caret into view.
constexpr int kCaretWidth = 2;
const QColor kBookmarkColour(0x2A, 0x5D, 0xB0);

// ColorRef holds red in the low byte, so 0x00FF0000 becomes pure blue.
QColor toColor(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Inverse of toColor; alpha is dropped.
ColorRef toColorRef(const QColor& colour) {
    return Rgb(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue()));
}

} // namespace

void LEdit::setFont(const LogFont& font) {
    // Metrics are rebuilt with the current tab width, then scroll ranges and painting follow in
    // remeasure.
    metrics_ = GlyphMetrics(FontFromLogFont(font), tabColumns_);
    remeasure();
}

void LEdit::remeasure() {
    // One scroll-bar arrow step equals one average character width.
    horizontalScrollBar()->setSingleStep(metrics_.averageWidth());
    updateScrollBars();
    repaintAll();
}

void LEdit::repaintAll() {
    // While holdPainting_ is set, repaint requests are dropped.
    if (!holdPainting_)
        viewport()->update();
}

// The margin is one line height wide so that square bookmark marks fit. A 16 px line gives 18.
int LEdit::textLeft() const {
    return (bookmarkMargin_ ? metrics_.lineHeight() : 0) + kPadding;
}

// Counts only whole rows, at least 1: a 250 px viewport with 16 px lines gives 15.
int LEdit::visibleRows() const {
    return std::max(1, viewport()->height() / metrics_.lineHeight());
}

// Gives the byte columns where each display row of a line starts; unwrapped lines give {0}. The
// wrap width excludes the margin and the padding on both sides. It is recomputed on every call.
std::vector<std::size_t> LEdit::rowStarts(std::size_t line) const {
    if (!wrap_)
        return {0};
    const int width = viewport()->width() - textLeft() - kPadding;
    return WrapRows(text_.line(line), width, metrics_.advances());
}

std::string_view LEdit::rowText(Row row, const std::vector<std::size_t>& starts) const {
    const std::string_view line = text_.line(row.line);
    // A row runs up to the next row's start, or to the line's end for the last row.
    const std::size_t end = row.index + 1 < starts.size() ? starts[row.index + 1] : line.size();
    return line.substr(starts[row.index], end - starts[row.index]);
}

LEdit::Row LEdit::rowOf(TextPosition position) const {
    const std::vector<std::size_t> starts = rowStarts(position.line);
    // upper_bound finds the first start after the column. For starts {0,40,80}, column 40 gives
    // row 1, so a position exactly at a wrap point belongs to the lower row.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position.column);
    return {position.line, static_cast<std::size_t>(after - starts.begin()) - 1};
}

std::optional<LEdit::Row> LEdit::nextRow(Row row) const {
    if (row.index + 1 < rowStarts(row.line).size())
        return Row{row.line, row.index + 1};
    if (row.line + 1 < text_.lineCount())
        return Row{row.line + 1, 0};
    return std::nullopt;
}

std::optional<LEdit::Row> LEdit::previousRow(Row row) const {
    if (row.index > 0)
        return Row{row.line, row.index - 1};
    // Stepping back across a line boundary lands on the last row of the previous line.
    if (row.line > 0)
        return Row{row.line - 1, rowStarts(row.line - 1).size() - 1};
    return std::nullopt;
}

void LEdit::updateScrollBars() {
    // Set while this code changes the bars, so scrollContentsBy ignores the changes it causes.
    syncingBars_ = true;
    // Clamps top_ after the text or its wrapping shrank.
    top_.line = std::min(top_.line, text_.lineCount() - 1);
    if (wrap_)
        top_.index = std::min(top_.index, rowStarts(top_.line).size() - 1);
    else
        top_.index = 0;
    QScrollBar* vertical = verticalScrollBar();
    // The vertical bar counts lines, not wrapped rows; its value is the top row's line.
    vertical->setRange(0, static_cast<int>(text_.lineCount() - 1));
    vertical->setPageStep(visibleRows());
    vertical->setValue(static_cast<int>(top_.line));
    if (!wrap_) {
        // For example, a longest line of 100 bytes with an 8 px average width and textLeft 2 gives
        // 834 px of content. In a 600 px viewport that yields a range of 0..234, capped to stay
        // well inside int.
        const long long content =
            static_cast<long long>(text_.longestLine() + 4) * metrics_.averageWidth() + textLeft();
        QScrollBar* horizontal = horizontalScrollBar();
        const long long room = std::max(0LL, content - viewport()->width());
        horizontal->setRange(0, static_cast<int>(std::min<long long>(room, INT_MAX / 2)));
        horizontal->setPageStep(viewport()->width());
    }
    syncingBars_ = false;
}

void LEdit::scrollContentsBy(int, int) {
    // Ignores the deltas and reads the bar instead. The row index is kept unless the line changed,
    // so horizontal scrolling does not reset a wrapped top.
    if (syncingBars_)
        return;
    const auto line = static_cast<std::size_t>(verticalScrollBar()->value());
    if (line != top_.line)
        top_ = {line, 0};
    viewport()->update();
}

void LEdit::scrollToRow(Row top) {
    top_ = top;
    updateScrollBars();
    repaintAll();
}

// A caret above the top becomes the top row. If it lies rows or more rows below, the top is walked
// back from the caret so the caret sits on the last whole visible row. With 10 visible rows and
// the caret 12 below, the top becomes the caret's row minus 9.
void LEdit::ensureCaretVisible() {
    const Row caret = rowOf(selection_.caret);
    const int rows = visibleRows();
    if (caret.line < top_.line || (caret.line == top_.line && caret.index < top_.index)) {
        top_ = caret;
    } else {
        Row row = top_;
        int below = 0;
        while (!(row == caret) && below < rows) {
            const std::optional<Row> next = nextRow(row);
            if (!next)
                break;
            row = *next;
            ++below;
        }
        if (below >= rows) {
            Row first = caret;
            for (int i = 1; i < rows; ++i) {
                const std::optional<Row> previous = previousRow(first);
                if (!previous)
                    break;
                first = *previous;
            }
            top_ = first;
        }
    }
    updateScrollBars();
    if (!wrap_) {
        const std::string_view line = text_.line(selection_.caret.line);
        const int x = metrics_.advances().x(line, selection_.caret.column);
        const int width = viewport()->width() - textLeft() - kPadding;
        QScrollBar* horizontal = horizontalScrollBar();
        int scroll = horizontal->value();
        // The caret is kept at least margin from the edge. For a 400 px width and 8 px average,
        // margin = min(100, 64) = 64, and caret x=900 with scroll 0 gives 900+2-400+64 = 566.
        const int margin = std::min(width / 4, 8 * metrics_.averageWidth());
        if (x < scroll)
            scroll = std::max(0, x - margin);
        else if (x + kCaretWidth > scroll + width)
            scroll = x + kCaretWidth - width + margin;
        // The maximum is raised first so setValue is not clamped when the caret lies beyond the
        // estimated content width.
        if (scroll > horizontal->maximum())
            horizontal->setMaximum(scroll);
        horizontal->setValue(scroll);
    }
    repaintAll();
}

LineState LEdit::lineStateAt(std::size_t line) {
    // Without block comments every line starts as code.
    if (!rules_.hasBlockComments())
        return LineState::Code;
    if (lineStates_.size() < text_.lineCount())
        lineStates_.resize(text_.lineCount(), LineState::Code);
    std::vector<Token> scratch;
    // lineStates_[n] is the state at the start of line n, got by tokenizing line n-1 from its own
    // start state. States are filled lazily up to the requested line and cached.
    while (statesKnown_ <= line) {
        scratch.clear();
        lineStates_[statesKnown_] =
            rules_.tokenize(text_.line(statesKnown_ - 1), lineStates_[statesKnown_ - 1], scratch);
        ++statesKnown_;
    }
    return lineStates_[line];
}

void LEdit::forgetLineStatesFrom(std::size_t line) {
    // Keeps states 0..line. Editing a line changes only the states of the lines after it.
    statesKnown_ = std::min(statesKnown_, line + 1);
}

TextPosition LEdit::positionAt(QPoint point) const {
    Row row = top_;
    // Walks one row down per full line height of y. Below the last row the answer is text_.end();
    // a negative y stays on the top row.
    for (int y = metrics_.lineHeight(); y <= point.y(); y += metrics_.lineHeight()) {
        const std::optional<Row> next = nextRow(row);
        if (!next)
            return text_.end();
        row = *next;
    }
    const std::vector<std::size_t> starts = rowStarts(row.line);
    const int scroll = wrap_ ? 0 : horizontalScrollBar()->value();
    const int x = point.x() - textLeft() + scroll;
    return {row.line, starts[row.index] + metrics_.advances().columnAt(rowText(row, starts), x)};
}

// Gives the on-screen cell of a position. The rect is empty when its row is above the top or more
// than visibleRows() rows below it.
QRect LEdit::cellRect(TextPosition position) const {
    position = text_.clamp(position);
    const Row target = rowOf(position);
    Row row = top_;
    int y = 0;
    const int rows = visibleRows() + 1;
    for (int i = 0; i < rows && !(row == target); ++i) {
        const std::optional<Row> next = nextRow(row);
        if (!next || (row.line > target.line))
            return {};
        row = *next;
        y += metrics_.lineHeight();
    }
    if (!(row == target))
        return {};
    const std::vector<std::size_t> starts = rowStarts(row.line);
    const std::string_view text = rowText(row, starts);
    const std::size_t column = position.column - starts[row.index];
    const int scroll = wrap_ ? 0 : horizontalScrollBar()->value();
    const int x = textLeft() - scroll + metrics_.advances().x(text, column);
    // Inside a row the width is that byte's advance; at the row's end it is one average width.
    const int width = column < text.size() ? metrics_.advances().advanceAt(text, column, x)
                                           : metrics_.averageWidth();
    return QRect(x, y, width, metrics_.lineHeight());
}

EditColours LEdit::editColours(bool printing) const {
    if (host_)
        return host_->editColours(printing);
    // Without a host, printing defaults to a white background with text colour 0; the screen uses
    // the palette.
    if (printing)
        return {Rgb(255, 255, 255), 0};
    return {toColorRef(palette().color(QPalette::Base)),
            toColorRef(palette().color(QPalette::Text))};
}

EditColours LEdit::selectionColours() const {
    if (host_)
        return host_->selectionColours();
    return {toColorRef(palette().color(QPalette::Highlight)),
            toColorRef(palette().color(QPalette::HighlightedText))};
}

QColor LEdit::tokenColour(std::string_view line, const Token& token, ColorRef text) const {
    // Comment tokens, and every token when there is no host, take the plain text colour without
    // asking. A host answer of nullopt also falls back to it.
    if (token.kind == kCommentToken || !host_)
        return toColor(text);
    const std::optional<ColorRef> colour =
        host_->tokenColour({token.kind, std::string(line.substr(token.start, token.length))});
    return toColor(colour.value_or(text));
}

void LEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const EditColours colours = editColours(false);
    const EditColours selected = selectionColours();
    const RowColours rowColours{toColor(colours.text), toColor(selected.text),
                                toColor(selected.background)};
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lineHeight = metrics_.lineHeight();
    painter.fillRect(viewport()->rect(), toColor(colours.background));

    // Unwrapped text shifts left by the horizontal scroll value; wrapped text never scrolls
    // sideways.
    const int left = textLeft() - (wrap_ ? 0 : horizontalScrollBar()->value());
    const TextPosition start = selection_.start();
    const TextPosition end = selection_.end();
    const Row caret = rowOf(selection_.caret);
    const bool showCaret = hasFocus() && caretOn_;
    std::vector<Token> tokens;
    std::optional<Row> row = top_;
    for (int y = 0; row && y < height; y += lineHeight, row = nextRow(*row)) {
        const std::string_view line = text_.line(row->line);
        const std::vector<std::size_t> starts = rowStarts(row->line);
        // Tokens are computed for the whole line on its first row, or on the top row even
        // mid-line, and reused for the line's later rows.
        if (row->index == 0 || y == 0) {
            tokens.clear();
            if (colouring_)
                rules_.tokenize(line, lineStateAt(row->line), tokens);
        }
        RowPaint paint{line, starts[row->index],
                       row->index + 1 < starts.size() ? starts[row->index + 1] : line.size(),
                       tokens};
        // Selection columns are in line bytes. selectedEnd is set for every line the selection
        // continues past.
        if (!selection_.empty() && row->line >= start.line && row->line <= end.line) {
            paint.selectionFrom = row->line == start.line ? start.column : 0;
            paint.selectionTo = row->line == end.line ? end.column : line.size();
            paint.selectedEnd = row->line < end.line;
        }
        PaintRow(painter, metrics_, QPointF(left, y), textLeft(), width, paint, rowColours,
                 [&](const Token& token) { return tokenColour(line, token, colours.text); });
        if (showCaret && *row == caret) {
            // Caret x is measured from the row's start, not the line's.
            const int x = left + metrics_.advances().x(rowText(*row, starts),
                                                       selection_.caret.column - paint.from);
            painter.fillRect(QRect(x, y, kCaretWidth, lineHeight), rowColours.text);
        }
        // bookmarks_ must be sorted for binary_search. The mark is drawn only on a line's first
        // row, inset 3 px in the margin square.
        if (bookmarkMargin_ && row->index == 0 &&
            std::binary_search(bookmarks_.begin(), bookmarks_.end(), row->line)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kBookmarkColour);
            painter.drawRoundedRect(QRect(3, y + 3, lineHeight - 6, lineHeight - 6), 3, 3);
        }
    }
    if (bookmarkMargin_) {
        // A separator 30% darker than the background runs at the margin's right edge.
        painter.setPen(toColor(colours.background).darker(130));
        painter.drawLine(textLeft() - kPadding, 0, textLeft() - kPadding, height);
    }
}

void LEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Viewport size changes the page step, the horizontal range and the wrapped rows.
    updateScrollBars();
}

} // namespace ledit
