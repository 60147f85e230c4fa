// Font descriptions of the settings as the font dialog of the UI services
// shows and answers them.
#pragma once

#include "ledit/ledit_messages.h"
#include "platform/ui_services.h"

namespace yarn {

platform::FontChoice ToFontChoice(const ledit::LogFont& font);
// The character set, pitch and family stay those of `base`.
ledit::LogFont FromFontChoice(const platform::FontChoice& choice, const ledit::LogFont& base);

} // namespace yarn
