// Runs a cross tool and rewrites what it prints on standard error into the IDE's
// diagnostic forms, line by line, on our own standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain {

// Lines of a tool that are dropped before translation (progress chatter).
using NoiseFilter = std::function<bool(std::string_view)>;

// Runs argv in the current directory. `toolName` (our tool) labels messages that
// name no place. The tool's exit code, or -1 (after a message) when it cannot start.
int RunTranslated(const std::vector<std::string>& argv, std::string_view toolName,
                  const NoiseFilter& isNoise = {});

// Prints one line on standard error.
void PrintLine(std::string_view line);

} // namespace toolchain
