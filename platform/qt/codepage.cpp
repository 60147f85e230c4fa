/*
 * Converts between single-byte Windows-1252 text and QString, one character per byte, so lengths
 * match both ways; toAnsi writes '?' wherever the Unicode lookup yields no byte.
 */
#include "platform/qt/codepage.h"

#include "platform/codepage.h"

namespace platform {

QString fromAnsi(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (unsigned char byte : bytes)
        *out++ = QChar(Windows1252ToUnicode(byte));
    return text;
}

std::string toAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes += static_cast<char>(UnicodeToWindows1252(c.unicode()).value_or('?'));
    return bytes;
}

} // namespace platform
