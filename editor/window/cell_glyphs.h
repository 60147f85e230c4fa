// The editor font's glyph for every byte (Windows-1252). Rows are drawn one
// glyph per column at column x the character width, so what is shown at a
// column is where the caret and the mouse arithmetic put it, whatever the
// font's own (fractional) advances. Found once per font; looking one up is
// an array read.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>

namespace scrib {

class CellGlyphs {
public:
    CellGlyphs() = default;
    explicit CellGlyphs(const QFont& font);

    const QRawFont& rawFont() const { return rawFont_; }
    // 0 for a control byte, and for a character the font has no glyph for
    // (the text engine then draws it with a fallback font in its cell).
    quint32 glyph(unsigned char byte) const { return glyphs_[byte]; }

private:
    QRawFont rawFont_;
    std::array<quint32, 256> glyphs_{};
};

} // namespace scrib
