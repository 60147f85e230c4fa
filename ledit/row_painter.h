// Paints one row of a line: the selection's background, then every visible
// byte as a glyph at the place the layout gives it, in its token's colour or,
// selected, in the selection's text colour. Shared by the window and printing.
#pragma once

#include "ledit/glyph_metrics.h"
#include "ledit/lexer.h"

#include <QColor>
#include <QPointF>
#include <functional>
#include <span>
#include <string_view>

class QPainter;

namespace ledit {

struct RowColours {
    QColor text;
    QColor selectionText;
    QColor selectionBackground;
};

struct RowPaint {
    std::string_view line;
    std::size_t from = 0; // the row's columns in the line
    std::size_t to = 0;
    std::span<const Token> tokens; // of the whole line, in order
    // Selected columns of the line; `selectedEnd` when the selection goes on
    // past the end of the line (selectionTo is then the line's length).
    std::size_t selectionFrom = 0;
    std::size_t selectionTo = 0;
    bool selectedEnd = false;
};

// The colour of a token, asked once per token drawn.
using TokenColour = std::function<QColor(const Token&)>;

// Paints the row with its left edge at origin.x and its top at origin.y; bytes
// wholly outside [clipLeft, clipRight) are passed over.
void PaintRow(QPainter& painter, const GlyphMetrics& metrics, QPointF origin, int clipLeft,
              int clipRight, const RowPaint& row, const RowColours& colours,
              const TokenColour& tokenColour);

} // namespace ledit
