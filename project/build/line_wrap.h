// Long diagnostics are shown as several entries of the build list: the first
// part, then continuations starting with " + ".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// Breaks `line` into entries that fit: at a blank or an opening parenthesis not
// more than 14 characters before the fitting length (and after position 30),
// else at the fitting length. A line that cannot be made to fit in more than 30
// characters stays whole.
std::vector<std::string> WrapLine(std::string_view line,
                                  const std::function<bool(std::string_view)>& fits);

} // namespace scrib
