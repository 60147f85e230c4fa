/*
 * Grabs the editor's viewport once, when the picture is made, and answers every later question
 * from that still image. Cells are laid out from the window's look: the left margin, then fixed
 * character widths and line heights. A pixel is dark when its grey level is below 128. A cell
 * counts as inverted when more than half its pixels are dark. The caret bar counts as present when
 * more than 90% of a strip at the cell's left edge is dark.
 */
#include "tests/frame/editor_picture.h"

#include "editor/window/editor_window.h"

#include <QApplication>

namespace scrib::testing {

EditorPicture::EditorPicture(EditorWindow& window) {
    // Pending paint events are processed first, so the grab shows the window's latest state.
    QApplication::processEvents();
    image_ = window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const EditorLook& look = window.look();
    left_ = look.leftMargin;
    charWidth_ = look.charWidth;
    lineHeight_ = look.lineHeight;
    // The bar width is a third of the character width but never below 2: a width of 9 gives 3, and
    // a width of 5 gives 2.
    caretWidth_ = std::max(2, charWidth_ / 3);
}

QRect EditorPicture::cell(int row, int column) const {
    // Row 1 starts at y = 0, so only the left side has a margin.
    return {left_ + (column - 1) * charWidth_, (row - 1) * lineHeight_, charWidth_, lineHeight_};
}

bool EditorPicture::dark(int x, int y) const {
    return qGray(image_.pixel(x, y)) < 128;
}

double EditorPicture::darkShare(const QRect& rect) const {
    const QRect inside = rect.intersected(image_.rect());
    // The rectangle is clipped to the image first, and an empty result returns 0 instead of
    // dividing by zero.
    if (inside.isEmpty())
        return 0;
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += dark(x, y);
    return static_cast<double>(count) / (inside.width() * inside.height());
}

bool EditorPicture::inverted(int row, int column) const {
    return darkShare(cell(row, column)) > 0.5;
}

bool EditorPicture::caretBarAt(int row, int column) const {
    const QRect at = cell(row, column);
    return darkShare(QRect(at.left(), at.top(), caretWidth_, at.height())) > 0.9;
}

int EditorPicture::inkLeft(int row, int fromColumn, int toColumn) const {
    const QRect from = cell(row, fromColumn);
    const QRect to = cell(row, toColumn);
    // The scan goes column by column, so the first dark pixel found has the leftmost x. It stops
    // at the image's edge even if `to` extends past it.
    for (int x = from.left(); x <= to.right() && x < image_.width(); ++x)
        for (int y = from.top(); y <= from.bottom() && y < image_.height(); ++y)
            if (dark(x, y))
                return x;
    return -1;
}

} // namespace scrib::testing
