// The outside programs the stand-in tools translate to, and the Debian package
// that brings each one, so a missing tool is reported with what to install.
#pragma once

#include <optional>
#include <string>

namespace toolchain {

enum class CrossTool { Compiler, Archiver, ResourceCompiler, Make, Fortran };

struct CrossToolInfo {
    const char* program;
    const char* debianPackage;
};

CrossToolInfo Describe(CrossTool tool);

// The full path of the tool found in PATH, or nothing.
std::optional<std::string> FindCrossTool(CrossTool tool);

// "cannot find <program>; install the Debian package <package> (scripts/setup does)".
std::string MissingToolText(CrossTool tool);

} // namespace toolchain
