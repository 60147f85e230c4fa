// Runs the tools of the compiler root under test (build/root, named by SCRIB_ROOT)
// and collects what they print.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace toolchain_testing {

struct ToolResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

std::filesystem::path RootDir();

// Runs bin/<tool> of the root with the arguments, in `workingDirectory`.
// `environment` sets or replaces variables of the child.
using Environment = std::vector<std::pair<std::string, std::string>>;
ToolResult RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDirectory,
                   const Environment& environment = {});

// Runs any program (a cross tool such as i686-w64-mingw32-nm) the same way.
ToolResult RunProgram(const std::vector<std::string>& argv,
                      const std::filesystem::path& workingDirectory,
                      const Environment& environment = {});

} // namespace toolchain_testing
