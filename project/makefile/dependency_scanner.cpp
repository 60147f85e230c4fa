/*
 * Lists a source's header dependencies by running the compiler with -M into a scratch file and
 * reading that file back line by line. The scanner owns a private temporary directory made with
 * mkdtemp, keeps the scratch file there and removes the whole directory when it is destroyed. Each
 * call deletes the scratch file after reading it. After a failed compiler run, failed_ makes every
 * later call return an empty list without running anything.
 */
#include "project/makefile/dependency_scanner.h"

#include "base/report.h"
#include "platform/command_line.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/run_and_wait.h"
#include "project/settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace scrib {

namespace {

// A new directory only this process uses; empty when none can be made.
std::string makePrivateDirectory() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    // mkdtemp replaces the six X's with unique characters, makes the directory readable only by
    // its owner, and edits the buffer in place, so pattern then holds the path it made; null means
    // failure.
    std::string pattern = (temporary / "scrib-dependencies-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

DependencyScanner::DependencyScanner(std::vector<std::string> includeDirectories,
                                     const std::string& fallbackDirectory)
    : includeDirectories_(std::move(includeDirectories)), privateDirectory_(makePrivateDirectory()),
      scratchFile_(JoinPath(privateDirectory_.empty() ? fallbackDirectory : privateDirectory_,
                            kScratchName)) {}

DependencyScanner::~DependencyScanner() {
    if (privateDirectory_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(privateDirectory_, error);
}

// Each path is one argument, quoted when it holds a blank: a directory such as
// "inc -Fo/some/file" must not become an option of its own.
std::string DependencyScanner::commandLine(const std::string& source) const {
    using platform::QuoteArgument;
    std::string command = QuoteArgument(ideState().compilerRoot + "/bin/mox.exe") + " -M " +
                          QuoteArgument("-Fo" + scratchFile_) + ' ';
    for (const std::string& directory : includeDirectories_)
        command += QuoteArgument("-I" + directory) + ' ';
    return command + ' ' + QuoteArgument(source);
}

std::vector<std::string> DependencyScanner::dependenciesOf(const std::string& source) {
    std::vector<std::string> lines;
    if (failed_ || !IsFile(source))
        return lines;
    const std::string command = commandLine(source);
    const int exitCode = RunAndWait(command);
    // Any nonzero code marks the scanner failed and reports the whole command and its code; the
    // scratch file is then not read.
    if (exitCode != 0) {
        failed_ = true;
        ReportError(MessageFormat(Msg::DependenciesFailed, command, exitCode));
    } else {
        std::ifstream in(scratchFile_, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // A CR before the LF is dropped, so lines come out the same for either line-end style.
            if (line.ends_with('\r'))
                line.pop_back();
            lines.push_back(std::move(line));
        }
    }
    // The scratch file is removed on success and on failure alike, so the next source never reads
    // an old list.
    std::remove(scratchFile_.c_str());
    return lines;
}

} // namespace scrib
