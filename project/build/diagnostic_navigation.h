// A double click on a line of the build list: the file and line it names are
// shown in an editor window.
#pragma once

#include <string>
#include <vector>

namespace scrib {

// Rebuilds the wrapped line around `index`, parses it in the current
// diagnostics mode and opens the file at the line. False when the line names none.
bool FollowDiagnostic(const std::vector<std::string>& entries, std::size_t index);

} // namespace scrib
