// What "scrib --help" and "scrib --version" print. Both are answered before
// anything else starts (no display is needed), on standard output.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace scrib {

// Prints the usage or the version when the arguments (after the program name)
// ask for either, and returns the exit code; none for any other command line.
std::optional<int> PrintProgramInformation(const std::vector<std::string>& arguments,
                                           std::ostream& out);

// The running program file's modification time, as the Version box shows it
// ("Tue Mar 5 14:02:11 2024"), or "<not known>".
std::string ProgramFileTime();

} // namespace scrib
