/*
 * Computes the rectangles for Tile Horizontal from the client size alone, without touching any
 * window, so the caller applies them.
 */
#include "yarn/ui/tile_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace yarn {

namespace {

// The strip left free at the bottom of the client area.
constexpr int kFreeStrip = 50;

} // namespace

TileLayout TileHorizontal(QSize client, int sizingFrame, std::optional<int> outputFontHeight,
                          int sourceWindows, int minimumHeight) {
    TileLayout layout;
    const int right = client.width() - sizingFrame;
    int bottom = client.height() - kFreeStrip;
    if (outputFontHeight) {
        // The font height may be negative, hence the abs; for -12, the line is 22 pixels, the
        // height 5 * 32 = 160, and on an 800 by 600 client the output rect is (0, 440) and 110
        // high, ending where the free strip starts.
        const int lineHeight = static_cast<int>(std::abs(*outputFontHeight) * 1.9);
        const int height = 5 * (lineHeight + 10);
        const int top = client.height() - height;
        layout.output = QRect(0, top, right, height - kFreeStrip);
        bottom = top;
    }
    if (sourceWindows <= 0)
        return layout;
    // Source windows fill from the top down to the output window, or down to the free strip when
    // there is none; the max keeps the divisions from working on zero.
    const int areaHeight = std::max(bottom, 1);
    const int rowsThatFit = std::max(1, areaHeight / std::max(minimumHeight, 1));
    // For 5 windows over 440 pixels with minimumHeight 100, 4 rows fit, which gives 2 columns and
    // then 3 rows: the first column holds 3 windows, the last holds 2 at 220 pixels each.
    const int columns = (sourceWindows + rowsThatFit - 1) / rowsThatFit;
    const int rows = (sourceWindows + columns - 1) / columns;
    for (int index = 0; index < sourceWindows; ++index) {
        const int column = index / rows;
        const int row = index % rows;
        // The last column takes what the others leave.
        const int inColumn = column == columns - 1 ? sourceWindows - column * rows : rows;
        // Edges come from integer products, so widths and heights differ by at most a pixel yet
        // always add up to the whole area.
        const int left = right * column / columns;
        const int width = right * (column + 1) / columns - left;
        const int top = areaHeight * row / inColumn;
        const int height = areaHeight * (row + 1) / inColumn - top;
        layout.sources.emplace_back(left, top, width, height);
    }
    return layout;
}

} // namespace yarn
