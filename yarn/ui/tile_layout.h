// Where Tile Horizontal puts the windows in the frame's client area: the
// output window across the bottom, five of its text lines high with a strip
// left free below it, and the source windows above it, one below another, each
// as wide as the area; when they would be lower than a few lines each, in
// columns as well.
#pragma once

#include <QRect>
#include <optional>
#include <vector>

namespace yarn {

struct TileLayout {
    std::optional<QRect> output;
    std::vector<QRect> sources;
};

// `client` is the client area, `sizingFrame` the width of a window's sizing
// border, `outputFontHeight` the output font's height in pixels (none when
// there is no output window), `minimumHeight` the least height of a source window.
TileLayout TileHorizontal(QSize client, int sizingFrame, std::optional<int> outputFontHeight,
                          int sourceWindows, int minimumHeight);

} // namespace yarn
