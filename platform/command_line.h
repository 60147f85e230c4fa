// Windows command lines: one string that the started program splits into its
// arguments. We split it ourselves with the same rules and start the program with
// an argument vector, so no shell ever interprets a file name or a setting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits as the Microsoft C run-time does: the program name ends at the first
// blank outside quotes (no backslash rules); in the arguments, 2n backslashes
// before a quote give n backslashes and the quote toggles quoting, 2n+1 give n
// backslashes and a literal quote, "" inside quotes gives a literal quote, and
// backslashes elsewhere are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The inverse: quotes an argument so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);
std::string JoinCommandLine(const std::vector<std::string>& arguments);

} // namespace platform
