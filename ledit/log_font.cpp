/*
 * Converts a font description into a QFont, starting from the desktop's fixed-width font and
 * overriding the family, pitch hint, pixel size, weight and style flags that the description sets.
 */
#include "ledit/log_font.h"

#include "platform/qt/codepage.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace ledit {

namespace {

constexpr std::uint8_t kFixedPitch = 0x01;
constexpr std::uint8_t kModernFamily = 0x30;
// The cell height holds the character height and about a fifth more of leading.
constexpr double kCharacterShareOfCell = 0.8;

} // namespace

QFont FontFromLogFont(const LogFont& description) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!description.faceName.empty()) {
        font.setFamily(platform::fromAnsi(description.faceName));
        // Either the fixed-pitch bit or the modern family in the high nibble asks for a monospace
        // fallback.
        const bool fixed = (description.pitchAndFamily & kFixedPitch) ||
                           (description.pitchAndFamily & 0xF0) == kModernFamily;
        font.setStyleHint(fixed ? QFont::Monospace : QFont::AnyStyle);
    }
    // A height of 0 keeps the default size; a cell height of 20 becomes a pixel size of 16.
    if (description.height < 0)
        font.setPixelSize(-description.height);
    else if (description.height > 0)
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(description.height * kCharacterShareOfCell))));
    if (description.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    return font;
}

} // namespace ledit
