// Writing the output window's list to a file.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// "Scrib output window <tab>: <ctime>" then every line, each ending with CR LF.
std::string ListFileText(std::string_view tabLabel, std::time_t when,
                         const std::vector<std::string>& lines);

// Asks for a file name and writes the list, with the messages the user sees:
// "Nothing to print", "Impossible to open %s for writing!", "%d lines written to %s".
void SaveListToFile(std::string_view tabLabel, const std::vector<std::string>& lines);

} // namespace scrib
