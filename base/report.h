// The error box, the question box and the directory chooser that every part of
// Scrib uses; they show themselves through the UI services (platform/ui_services.h).
#pragma once

#include "base/messages.h"

#include <string>
#include <string_view>

namespace scrib {

// The error box titled "Error"; at most 254 characters of the text are shown.
void ReportError(std::string_view text);
void ReportMessage(MessageId id);
// "[%s]: incorrect file name"
void ReportBadFileName(std::string_view name);
// The Yes/No box titled "Information"; true for Yes.
bool AskYesNo(std::string_view text);

// Asks for a directory until the user gives a usable one or cancels. An empty
// title gives "Choose directory". True with the directory in `result`.
bool ChooseDirectory(std::string_view title, std::string& result);

} // namespace scrib
