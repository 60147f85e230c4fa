/*
 * Paints one row of a line in two passes: the selection's background, then the glyphs. PaintRow
 * skips the bytes left of the clip and finds the first token still under way. It then walks the
 * visible bytes in order, advancing through the tokens as it goes. GlyphBatch gathers consecutive
 * glyphs of one colour and draws them as one glyph run whenever the colour changes and when it is
 * destroyed at the end of PaintRow.
 */
#include "ledit/row_painter.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace ledit {

namespace {

// Glyphs of one colour gathered for one draw call.
class GlyphBatch {
public:
    GlyphBatch(QPainter& painter, const GlyphMetrics& metrics, qreal baseline)
        : painter_(painter), metrics_(metrics), baseline_(baseline) {}
    ~GlyphBatch() { flush(); }

    void add(unsigned char byte, qreal x, int advance, const QColor& colour) {
        if (colour != colour_)
            flush();
        colour_ = colour;
        const quint32 glyph = metrics_.glyph(byte);
        // Glyph 0 means the font has no glyph for the byte; an outline box inset one pixel on each
        // side and standing on the baseline takes its place.
        if (glyph == 0) {
            boxes_.emplace_back(x + 1, baseline_ - metrics_.ascent() + 2, advance - 2,
                                metrics_.ascent() - 2);
            return;
        }
        glyphs_.push_back(glyph);
        positions_.emplace_back(x, baseline_);
    }

    void flush() {
        if (!glyphs_.empty()) {
            QGlyphRun run;
            run.setRawFont(metrics_.rawFont());
            run.setGlyphIndexes(glyphs_);
            run.setPositions(positions_);
            run.setUnderline(metrics_.font().underline());
            run.setStrikeOut(metrics_.font().strikeOut());
            painter_.setPen(colour_);
            // Positions are absolute, so the run is drawn from (0, 0).
            painter_.drawGlyphRun(QPointF(0, 0), run);
        }
        if (!boxes_.empty()) {
            painter_.setPen(colour_);
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRects(boxes_.data(), static_cast<int>(boxes_.size()));
        }
        glyphs_.clear();
        positions_.clear();
        boxes_.clear();
    }

private:
    QPainter& painter_;
    const GlyphMetrics& metrics_;
    qreal baseline_;
    QColor colour_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
    std::vector<QRectF> boxes_;
};

} // namespace

void PaintRow(QPainter& painter, const GlyphMetrics& metrics, QPointF origin, int clipLeft,
              int clipRight, const RowPaint& row, const RowColours& colours,
              const TokenColour& tokenColour) {
    const Advances& advances = metrics.advances();
    const std::string_view text = row.line.substr(row.from, row.to - row.from);
    const int height = metrics.lineHeight();

    const std::size_t selectedFrom = std::max(row.selectionFrom, row.from);
    const std::size_t selectedTo = std::min(row.selectionTo, row.to);
    // The end of the line shows as selected only on the line's last row, and then one space's
    // width is added to the fill.
    const bool endSelected =
        row.selectedEnd && row.to == row.line.size() && row.selectionFrom <= row.to;
    if (selectedFrom < selectedTo || endSelected) {
        const qreal left = origin.x() + advances.x(text, selectedFrom - row.from);
        const qreal right = origin.x() + advances.x(text, selectedTo - row.from) +
                            (endSelected ? advances.width[' '] : 0);
        painter.fillRect(QRectF(left, origin.y(), right - left, height),
                         colours.selectionBackground);
    }

    // Bytes left of the clip only move x along.
    int x = 0;
    // `x` comes back as the left edge of the first byte that reaches into the clip, so later
    // positions stay exact.
    std::size_t i = advances.firstColumnPast(text, clipLeft - static_cast<int>(origin.x()), x);
    const auto tokenEnd = [&](const Token& t) { return std::size_t{t.start} + t.length; };
    // Binary search over the line's ordered tokens for the first one that ends after that column.
    std::size_t token = static_cast<std::size_t>(
        std::partition_point(row.tokens.begin(), row.tokens.end(),
                             [&](const Token& t) { return tokenEnd(t) <= row.from + i; }) -
        row.tokens.begin());

    GlyphBatch batch(painter, metrics, origin.y() + metrics.ascent());
    std::size_t colouredToken = SIZE_MAX;
    QColor tokenColourNow = colours.text;
    for (; i < text.size(); ++i) {
        const int advance = advances.advanceAt(text, i, x);
        const qreal left = origin.x() + x;
        x += advance;
        if (left >= clipRight)
            break;
        const auto byte = static_cast<unsigned char>(text[i]);
        // Blanks draw nothing but have already moved `x` on.
        if (byte == ' ' || byte == '\t')
            continue;
        const std::size_t column = row.from + i;
        // Tokens only move forward, so each is passed over once; bytes in the gaps between tokens
        // take the plain text colour.
        while (token < row.tokens.size() && tokenEnd(row.tokens[token]) <= column)
            ++token;
        const bool inToken = token < row.tokens.size() && row.tokens[token].start <= column;
        // `colouredToken` starts at SIZE_MAX, so the first token drawn always asks for its colour.
        if (inToken && colouredToken != token) {
            tokenColourNow = tokenColour(row.tokens[token]);
            colouredToken = token;
        }
        const bool selected = column >= row.selectionFrom && column < row.selectionTo;
        batch.add(byte, left, advance,
                  selected ? colours.selectionText : (inToken ? tokenColourNow : colours.text));
    }
}

} // namespace ledit
