// One editor row as cells: each visible column's character, its colour, and the
// inversions laid over it (the selection, the difference and execution bands,
// the overwrite caret). An inversion is an XOR mask on the cell's colours,
// computed here: an inverted cell gets the complement of its background and of
// its text, the look a display's XOR brush gave, but drawn as plain fills and
// glyphs, which every paint device shows alike. Each character is drawn at its
// column x the character width, whatever the font's own advances.
#pragma once

#include <QColor>
#include <string_view>
#include <vector>

class QPainter;

namespace scrib {

struct EditorLook;

// The mask that turns a colour into its complement.
inline constexpr QRgb kInvertAll = 0xFFFFFF;
// The mask that turns the editor's white into `colour`: a band "inverted with a
// brush" of that colour.
inline QRgb BandMask(const QColor& colour) {
    return ~colour.rgb() & 0xFFFFFF;
}

class RowCells {
public:
    // `text` is what the row shows from its first visible column on (tabs
    // expanded); `columns` the cells that fit, a partial one at the right
    // edge included.
    RowCells(std::string_view text, int columns, QRgb textColour, QRgb background);

    int columns() const { return static_cast<int>(foreground_.size()); }
    // Foreground of the columns [from, to), clipped to the row.
    void setColour(int from, int to, QRgb colour);
    // XORs `mask` into the columns [from, to), clipped to the row; a range
    // that reaches the last column also covers the pixels right of it.
    void invert(int from, int to, QRgb mask);
    // The line goes on beyond the right edge: `column` shows a small block in
    // place of its character.
    void markOverflow(int column) { overflowColumn_ = column; }
    // What a column's background looks like now.
    QRgb background(int column) const;
    QRgb foreground(int column) const;

    // Fills the row's backgrounds and draws its glyphs, the row's left edge at
    // `left`, its top at `top`, up to `right` (exclusive).
    void paint(QPainter& painter, const EditorLook& look, int left, int top, int right) const;

private:
    std::string_view text_;
    std::vector<QRgb> foreground_;
    std::vector<QRgb> mask_;
    QRgb background_;
    QRgb tailMask_ = 0; // right of the last column
    int overflowColumn_ = -1;
};

} // namespace scrib
