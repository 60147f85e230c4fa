// A project named on the command line: the name of a known project, or a .prj
// file, which is imported into its own directory first unless that project is
// already there. Used by the runs without windows and by the IDE's --project=.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

// The name of the project `argument` stands for; none, after the message, when
// there is no such project or its file cannot be read or imported.
std::optional<std::string> ProjectOfArgument(const std::string& argument);

// Removes the first "--project=PROJECT" from `arguments` and gives PROJECT.
std::optional<std::string> TakeProjectArgument(std::vector<std::string>& arguments);

} // namespace scrib
