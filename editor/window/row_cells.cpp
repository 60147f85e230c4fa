/*
 * Holds one text row as per-column colours and paints it. setColour sets foreground colours over a
 * range, and invert XORs a mask into a range's foreground and background alike, so inverting the
 * same range twice restores it. paint fills the masked backgrounds and draws the overflow block,
 * then draws the characters as one glyph run per colour. Bytes with no glyph in the raw font are
 * drawn one by one as text.
 */
#include "editor/window/row_cells.h"

#include "editor/window/editor_look.h"
#include "platform/codepage.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cassert>

namespace scrib {

namespace {

// The glyphs of one colour, placed cell by cell.
struct GlyphBatch {
    QRgb colour;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

} // namespace

// A negative column count gives no columns; every cell starts in the text colour with no mask.
RowCells::RowCells(std::string_view text, int columns, QRgb textColour, QRgb background)
    : text_(text), foreground_(static_cast<std::size_t>(std::max(columns, 0)), textColour),
      mask_(foreground_.size(), 0), background_(background) {}

// The range is half-open, from inclusive and to exclusive, and clipped to the row, so ends outside
// it touch nothing beyond the row.
void RowCells::setColour(int from, int to, QRgb colour) {
    from = std::max(from, 0);
    to = std::min(to, columns());
    for (int column = from; column < to; ++column)
        foreground_[static_cast<std::size_t>(column)] = colour;
}

void RowCells::invert(int from, int to, QRgb mask) {
    // A range reaching the last column or beyond also toggles tailMask_, which paint uses to fill
    // past the cells up to the right edge, for instance for a selection that runs on past the end
    // of the text.
    if (to >= columns())
        tailMask_ ^= mask;
    from = std::max(from, 0);
    to = std::min(to, columns());
    for (int column = from; column < to; ++column)
        mask_[static_cast<std::size_t>(column)] ^= mask;
}

QRgb RowCells::background(int column) const {
    assert(column >= 0 && column < columns());
    return background_ ^ mask_[static_cast<std::size_t>(column)];
}

QRgb RowCells::foreground(int column) const {
    assert(column >= 0 && column < columns());
    return foreground_[static_cast<std::size_t>(column)] ^ mask_[static_cast<std::size_t>(column)];
}

void RowCells::paint(QPainter& painter, const EditorLook& look, int left, int top,
                     int right) const {
    const int width = look.charWidth;
    const int height = look.lineHeight;
    const int cellsEnd = left + columns() * width;
    // The tail is filled only when it is masked and the cells end before right; its colour is the
    // background XORed with the tail mask.
    if (tailMask_ != 0 && cellsEnd < right)
        painter.fillRect(QRect(cellsEnd, top, right - cellsEnd, height),
                         QColor::fromRgb(background_ ^ tailMask_));
    // Backgrounds: one fill per run of equal masks (the row was cleared before).
    for (int from = 0; from < columns();) {
        int to = from + 1;
        while (to < columns() &&
               mask_[static_cast<std::size_t>(to)] == mask_[static_cast<std::size_t>(from)])
            ++to;
        // Runs with mask 0 are skipped because the row was already cleared to the plain
        // background: masks 0,0,m,m,0 give a single fill over columns 2 and 3.
        if (mask_[static_cast<std::size_t>(from)] != 0)
            painter.fillRect(QRect(left + from * width, top, (to - from) * width, height),
                             QColor::fromRgb(background(from)));
        from = to;
    }

    // The overflow column shows a solid block in its foreground colour, covering the middle half
    // of the cell; its character is not drawn.
    if (overflowColumn_ >= 0 && overflowColumn_ < columns())
        painter.fillRect(QRect(left + overflowColumn_ * width + width / 4, top + height / 4,
                               width / 2, height / 2),
                         QColor::fromRgb(foreground(overflowColumn_)));

    std::vector<GlyphBatch> batches;
    const qreal baseline = top + look.ascent;
    // Text shorter than the row leaves the remaining cells blank; longer text is cut off at the
    // last column.
    const int shown = std::min(columns(), static_cast<int>(text_.size()));
    for (int column = 0; column < shown; ++column) {
        const auto byte = static_cast<unsigned char>(text_[static_cast<std::size_t>(column)]);
        if (byte == ' ' || column == overflowColumn_)
            continue;
        const QRgb colour = foreground(column);
        const qreal x = left + column * width;
        const quint32 glyph = look.glyphs.glyph(byte);
        // Glyph 0 means the raw font has no glyph for the byte; control bytes and DEL are skipped,
        // and the others are converted from Windows-1252 and drawn one at a time.
        if (glyph == 0) {
            if (byte < 0x20 || byte == 0x7F)
                continue;
            painter.setPen(QColor::fromRgb(colour));
            painter.drawText(QPointF(x, baseline),
                             QString(QChar(platform::Windows1252ToUnicode(byte))));
            continue;
        }
        // Batches are kept in order of each colour's first use, so each colour gets exactly one
        // glyph run.
        auto batch = std::ranges::find(batches, colour, &GlyphBatch::colour);
        if (batch == batches.end())
            batch = batches.insert(batches.end(), GlyphBatch{colour, {}, {}});
        batch->glyphs.push_back(glyph);
        batch->positions.push_back(QPointF(x, baseline));
    }
    for (const GlyphBatch& batch : batches) {
        QGlyphRun run;
        run.setRawFont(look.glyphs.rawFont());
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        painter.setPen(QColor::fromRgb(batch.colour));
        // The stored positions are already absolute, so the run is drawn at the origin.
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

} // namespace scrib
