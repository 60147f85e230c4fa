// Font descriptions (LogFont) as Qt fonts and back. An empty face name is the
// desktop's fixed-width font; a negative height is the character height in
// pixels, a positive one the cell height; weights are the usual 1 to 1000.
#pragma once

#include "ledit/ledit_messages.h"

#include <QFont>

namespace ledit {

QFont FontFromLogFont(const LogFont& description);
// The description of `font`; the fields a Qt font does not know (character
// set, pitch and family) are taken from `base`.
LogFont LogFontFromFont(const QFont& font, const LogFont& base = {});

} // namespace ledit
