// What all editor windows share: the font and its metrics, the colours, the
// left margin of the Level display, and the smooth-scroll steps.
#pragma once

#include "editor/language/colouring.h"
#include "editor/window/cell_glyphs.h"

#include <QColor>
#include <QFont>

namespace scrib {

struct EditorLook {
    QFont font;
    CellGlyphs glyphs;
    int lineHeight = 16;
    int charWidth = 8;
    int ascent = 12;
    EditorColours colours;
    int leftMargin = 0; // pixels; 20 while the Level display is on
    bool levelDisplay = false;
    int subScroll = 1; // steps of the one-line scroll: 1, 4 or 10

    // Takes the font, measures its line height, character width and ascent, and
    // finds its glyphs.
    void setFont(const QFont& newFont);

    static QColor colour(std::uint32_t colourRef) {
        return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
    }
};

// The editor font the settings describe: "FontName" (the desktop's monospace
// face for "Courier" and "Courier New"), "FontHeight" (negative: the character
// height in pixels), "FontStyle" (the weight, 0 for the default).
QFont EditorFont(const std::string& name, int height, int weight);

} // namespace scrib
