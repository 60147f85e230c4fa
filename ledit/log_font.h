// Font descriptions (LogFont) as Qt fonts. An empty face name is the
// desktop's fixed-width font; a negative height is the character height in
// pixels, a positive one the cell height; weights are the usual 1 to 1000.
#pragma once

#include "ledit/ledit_messages.h"

#include <QFont>

namespace ledit {

QFont FontFromLogFont(const LogFont& description);

} // namespace ledit
