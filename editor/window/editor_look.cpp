/*
 * Sets up the editor font and its measured cell size for every editor window, and builds a font
 * from the name, height and weight settings.
 */
#include "editor/window/editor_look.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdlib>

namespace scrib {

void EditorLook::setFont(const QFont& newFont) {
    font = newFont;
    const QFontMetrics metrics(font);
    // Both sizes are kept at 1 or more because the windows divide pixel positions by them.
    lineHeight = std::max(1, metrics.height() + metrics.leading());
    charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    ascent = metrics.ascent();
    glyphs = CellGlyphs(font);
}

QFont EditorFont(const std::string& name, int height, int weight) {
    QFont font;
    if (name.empty() || name == "Courier" || name == "Courier New")
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    else
        font = QFont(QString::fromStdString(name));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // The sign of the height is dropped, so -16 and 16 both give 16 pixels; 0 keeps the face's own
    // size.
    if (height != 0)
        font.setPixelSize(std::abs(height));
    if (weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return font;
}

} // namespace scrib
