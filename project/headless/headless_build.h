// Builds without windows, for scripts and CI:
//   scrib --make PROJECT              builds as F9 does, printing the build list
//   scrib --generate-makefile PROJECT writes the makefile
// PROJECT is the name of a project, or a .prj file, which is imported into its
// own directory first unless that project is already there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

// The exit code when the arguments (after the program name) ask for a build
// without windows; none otherwise. --make exits with make's exit code.
std::optional<int> RunHeadlessCommand(const std::vector<std::string>& arguments);

} // namespace scrib
