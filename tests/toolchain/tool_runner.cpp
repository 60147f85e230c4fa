/*
 * Starts a program with its standard output piped and standard error sent into the same pipe,
 * reads that pipe to its end, and only then waits for the exit code. RunTool turns a tool name
 * into a path under the root's bin directory and hands it to RunProgram. A program that cannot be
 * started gives empty output and an exit code of -1.
 */
#include "tests/toolchain/tool_runner.h"

#include "platform/process.h"

#include <cstdlib>
#include <unistd.h>

namespace toolchain_testing {

std::filesystem::path RootDir() {
    // With SCRIB_ROOT unset, the root is the working directory of the test process.
    const char* root = std::getenv("SCRIB_ROOT");
    return root ? std::filesystem::path(root) : std::filesystem::current_path();
}

ToolResult RunProgram(const std::vector<std::string>& argv,
                      const std::filesystem::path& workingDirectory,
                      const Environment& environment) {
    platform::ProcessOptions options;
    options.environment = environment;
    options.workingDirectory = workingDirectory.string();
    options.output = platform::StreamSpec::pipe();
    options.errorToOutput = true;
    ToolResult result;
    const std::unique_ptr<platform::Process> process = platform::Process::start(argv, options);
    if (!process)
        return result;
    // The pipe is drained before wait(), because a child whose output fills the pipe would block
    // and never exit if the parent waited first.
    char buffer[4096];
    for (ssize_t n; (n = ::read(process->outputFd(), buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    process->wait();
    result.exitCode = process->exitCode();
    return result;
}

ToolResult RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingDirectory, const Environment& environment) {
    // The tool path becomes argv[0], with the caller's arguments after it.
    std::vector<std::string> argv = {(RootDir() / "bin" / tool).string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, workingDirectory, environment);
}

} // namespace toolchain_testing
