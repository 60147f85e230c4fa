// The desktop's terminal emulator, to run a console program in a window of its
// own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::debugapi {

// The argument vector that runs `command` in a new terminal window: $TERMINAL when
// set, else the first of the usual terminal programs found in PATH. Nothing when
// there is no display or no terminal.
std::optional<std::vector<std::string>> TerminalCommand(const std::vector<std::string>& command);

} // namespace platform::debugapi
