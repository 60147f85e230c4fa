/*
 * Fills the byte-to-glyph table for one font when it is constructed; an invalid raw font leaves
 * every entry 0.
 */
#include "editor/window/cell_glyphs.h"

#include "platform/codepage.h"

namespace scrib {

CellGlyphs::CellGlyphs(const QFont& font) : rawFont_(QRawFont::fromFont(font)) {
    if (!rawFont_.isValid())
        return;
    // Bytes below 0x20, and 0x7F, stay 0, as does a character that maps to no glyph or to more
    // than one.
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F)
            continue;
        const QChar character(platform::Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        const QList<quint32> indexes = rawFont_.glyphIndexesForString(QString(character));
        glyphs_[static_cast<std::size_t>(byte)] = indexes.size() == 1 ? indexes.front() : 0;
    }
}

} // namespace scrib
