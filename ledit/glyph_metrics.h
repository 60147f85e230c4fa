// A font measured for the control: the glyph and the whole-pixel advance of
// every byte value (Windows-1252), so that the painter places each glyph where
// the caret arithmetic says it is, whatever the font. Control bytes, and bytes
// the font has no glyph for, are drawn as boxes one 'x' wide.
#pragma once

#include "ledit/line_layout.h"

#include <QFont>
#include <QRawFont>
#include <array>

namespace ledit {

class GlyphMetrics {
public:
    GlyphMetrics() : GlyphMetrics(QFont()) {}
    explicit GlyphMetrics(const QFont& font, int tabColumns = 4);

    const QFont& font() const { return font_; }
    const QRawFont& rawFont() const { return rawFont_; }
    const Advances& advances() const { return advances_; }
    // 0 for a byte drawn as a box.
    quint32 glyph(unsigned char byte) const { return glyphs_[byte]; }
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }
    int averageWidth() const { return advances_.width['x']; }

    void setTabColumns(int columns);

private:
    QFont font_;
    QRawFont rawFont_;
    Advances advances_;
    std::array<quint32, 256> glyphs_{};
    int lineHeight_ = 16;
    int ascent_ = 12;
};

} // namespace ledit
