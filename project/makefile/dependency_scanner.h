// Header dependencies of the project's sources, listed by the compiler
// (mox.exe -M -Fo<file>) one per line.
#pragma once

#include <string>
#include <vector>

namespace scrib {

class DependencyScanner {
public:
    // `scratchFile` receives each list and is deleted after it is read.
    DependencyScanner(std::vector<std::string> includeDirectories, std::string scratchFile);

    // The dependency lines of `source` (a full path), without line ends. Nothing
    // for a source that does not exist; after the first failure of the compiler,
    // which is reported once, nothing more is listed.
    std::vector<std::string> dependenciesOf(const std::string& source);

    static constexpr const char* kScratchName = "$x8856455.723";

private:
    std::string commandLine(const std::string& source) const;

    std::vector<std::string> includeDirectories_;
    std::string scratchFile_;
    bool failed_ = false;
};

} // namespace scrib
