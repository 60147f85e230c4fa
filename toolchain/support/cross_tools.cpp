/*
 * Maps each cross tool to its program name and the Debian package that provides it, searches PATH
 * for that program, and builds the message shown when it is absent. FindCrossTool and
 * MissingToolText both take the names from Describe.
 */
#include "toolchain/support/cross_tools.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace toolchain {

CrossToolInfo Describe(CrossTool tool) {
    switch (tool) {
    case CrossTool::Compiler:
        return {"i686-w64-mingw32-gcc", "gcc-mingw-w64-i686"};
    case CrossTool::Archiver:
        return {"i686-w64-mingw32-ar", "binutils-mingw-w64-i686"};
    case CrossTool::ResourceCompiler:
        return {"i686-w64-mingw32-windres", "binutils-mingw-w64-i686"};
    case CrossTool::Make:
        return {"make", "make"};
    case CrossTool::Fortran:
        return {"f2c", "f2c"};
    }
    return {"", ""};
}

std::optional<std::string> FindCrossTool(CrossTool tool) {
    const char* path = std::getenv("PATH");
    // Without PATH, /usr/bin and /bin are searched. Empty entries, as in "a::b", are skipped
    // rather than read as the current directory.
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty())
            continue;
        const std::string candidate =
            (std::filesystem::path(dir) / Describe(tool).program).string();
        // The first entry whose file is executable wins, in PATH order.
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string MissingToolText(CrossTool tool) {
    const CrossToolInfo info = Describe(tool);
    return std::string("cannot find ") + info.program + "; install the Debian package " +
           info.debianPackage + " (scripts/setup installs it)";
}

} // namespace toolchain
