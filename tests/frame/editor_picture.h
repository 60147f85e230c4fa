// A picture of an editor window as the user sees it, read cell by cell: which
// cells show the selection (drawn inverted), where the caret bar stands, and
// where a glyph's ink begins. Cells are counted as the window shows them, rows
// and columns from 1, the left edge being the window's first column.
#pragma once

#include <QImage>
#include <QRect>

namespace scrib {
class EditorWindow;
}

namespace scrib::testing {

class EditorPicture {
public:
    // Paints the window now and keeps the picture.
    explicit EditorPicture(EditorWindow& window);

    QRect cell(int row, int column) const;
    // Share of a rectangle's pixels that are dark (the inverted background).
    double darkShare(const QRect& rect) const;
    // The cell is drawn inverted, as the selection is.
    bool inverted(int row, int column) const;
    // The insert-mode caret: a dark bar at the left edge of the cell.
    bool caretBarAt(int row, int column) const;
    // The leftmost pixel column with ink on the row between two columns
    // (inclusive), counted from the window's left edge; -1 for none.
    int inkLeft(int row, int fromColumn, int toColumn) const;
    int caretWidth() const { return caretWidth_; }
    const QImage& image() const { return image_; }

private:
    bool dark(int x, int y) const;

    QImage image_;
    int left_ = 0;
    int charWidth_ = 1;
    int lineHeight_ = 1;
    int caretWidth_ = 1;
};

} // namespace scrib::testing
