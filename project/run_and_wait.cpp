/*
 * Hands the command line and working directory to the platform process runner and returns its
 * result.
 */
#include "project/run_and_wait.h"

#include "platform/process.h"

namespace scrib {

int RunAndWait(std::string_view commandLine, const std::string& workingDirectory) {
    platform::ProcessOptions options;
    options.workingDirectory = workingDirectory;
    return platform::RunProcess(commandLine, options);
}

} // namespace scrib
