/*
 * Builds per-byte tables for a font: each Windows-1252 byte is mapped to its Unicode character,
 * then to a single glyph index and that glyph's advance rounded to whole pixels.
 */
#include "ledit/glyph_metrics.h"

#include "platform/codepage.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace ledit {

namespace {

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

GlyphMetrics::GlyphMetrics(const QFont& font, int tabColumns) : font_(font) {
    // Kerning is off so a glyph's advance does not depend on its neighbours, which the per-byte
    // table needs.
    font_.setKerning(false);
    rawFont_ = QRawFont::fromFont(font_);
    const QFontMetrics metrics(font_);
    lineHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    const int boxWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const QChar character(platform::Windows1252ToUnicode(b));
        quint32 glyph = 0;
        if (!isControl(b) && rawFont_.isValid()) {
            const QList<quint32> indexes = rawFont_.glyphIndexesForString(QString(character));
            // A character that maps to no glyph or to several keeps 0 and is drawn as a box.
            glyph = indexes.size() == 1 ? indexes.front() : 0;
        }
        glyphs_[byte] = glyph;
        int advance = boxWidth;
        if (glyph != 0) {
            const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes({glyph});
            advance = static_cast<int>(std::lround(advances.front().x()));
        }
        advances_.width[byte] = std::max(1, advance);
    }
    advances_.findUniformWidth();
    setTabColumns(tabColumns);
}

void GlyphMetrics::setTabColumns(int columns) {
    // For example 4 columns with a 7-pixel space give tabs 28 pixels wide.
    advances_.tabWidth = std::max(1, columns) * advances_.width[' '];
}

} // namespace ledit
