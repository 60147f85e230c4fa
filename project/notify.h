// An information box (titled "Information", with OK only) for the project commands.
#pragma once

#include <string_view>

namespace scrib {

void ShowInformation(std::string_view text);

} // namespace scrib
