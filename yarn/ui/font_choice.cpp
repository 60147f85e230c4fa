#include "yarn/ui/font_choice.h"

#include "ledit/log_font.h"
#include "platform/qt/codepage.h"

#include <QFontInfo>

namespace yarn {

platform::FontChoice ToFontChoice(const ledit::LogFont& font) {
    // The font as the desktop gives it: its real family and size for an empty face or height.
    const QFont shown = ledit::FontFromLogFont(font);
    const QFontInfo info(shown);
    return {platform::toAnsi(info.family()),
            info.pixelSize(),
            shown.weight(),
            shown.italic(),
            shown.underline(),
            shown.strikeOut()};
}

ledit::LogFont FromFontChoice(const platform::FontChoice& choice, const ledit::LogFont& base) {
    ledit::LogFont font = base;
    font.faceName = choice.family;
    font.height = -choice.pixelHeight;
    font.weight = choice.weight;
    font.italic = choice.italic ? 1 : 0;
    font.underline = choice.underline ? 1 : 0;
    font.strikeOut = choice.strikeOut ? 1 : 0;
    return font;
}

} // namespace yarn
