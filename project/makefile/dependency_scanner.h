// Header dependencies of the project's sources, listed by the compiler
// (mox.exe -M -Fo<file>) one per line.
#pragma once

#include <string>
#include <vector>

namespace scrib {

class DependencyScanner {
public:
    // Each list goes into a scratch file of the fixed name kScratchName in a
    // directory of this scanner's own (under the temporary directory; in
    // `fallbackDirectory` when none can be made there), so that generations
    // running at the same time never read each other's lists. The directory is
    // removed with the scanner.
    DependencyScanner(std::vector<std::string> includeDirectories,
                      const std::string& fallbackDirectory);
    ~DependencyScanner();
    DependencyScanner(const DependencyScanner&) = delete;
    DependencyScanner& operator=(const DependencyScanner&) = delete;

    // The dependency lines of `source` (a full path), without line ends. Nothing
    // for a source that does not exist; after the first failure of the compiler,
    // which is reported once, nothing more is listed.
    std::vector<std::string> dependenciesOf(const std::string& source);

    static constexpr const char* kScratchName = "$x8856455.723";

private:
    std::string commandLine(const std::string& source) const;

    std::vector<std::string> includeDirectories_;
    std::string privateDirectory_; // empty when the fallback is used
    std::string scratchFile_;
    bool failed_ = false;
};

} // namespace scrib
