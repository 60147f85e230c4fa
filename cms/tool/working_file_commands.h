// The commands of the cms program on working files: put, get, lock, unlock and
// access, on the same library and with the same rules and messages as the IDE.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace scrib::cms {

// Runs `command` when it is one of these; its exit code, or nothing.
std::optional<int> RunWorkingFileCommand(const std::string& command, std::span<char*> args);

} // namespace scrib::cms
