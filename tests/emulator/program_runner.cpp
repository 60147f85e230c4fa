/*
 * Builds the paths the emulator tests use and runs a command as a child process with its standard
 * streams sent to files, returning the exit code and what the child wrote. WinrunPath prefers the
 * SCRIB_ROOT environment variable over the build-time root, and ProgramPath joins a name to the
 * build-time program directory. RunEmulated puts winrun and the program's path before the
 * arguments and hands them to RunProgram, which starts the child, waits for it and reads the
 * captured files.
 */
#include "tests/emulator/program_runner.h"

#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>

namespace emulator::testing {

std::string WinrunPath() {
    // SCRIB_ROOT, when set, wins over EMULATOR_ROOT_DIR; either way the result is that root
    // followed by "/bin/winrun".
    const char* root = std::getenv("SCRIB_ROOT");
    return std::string(root ? root : EMULATOR_ROOT_DIR) + "/bin/winrun";
}

std::string ProgramPath(const std::string& name) {
    return std::string(EMULATOR_PROGRAM_DIR) + "/" + name;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                     const std::filesystem::path& workingDirectory) {
    // The streams go through files of a directory of their own, so the program's
    // directory holds only what the program makes.
    testing_support::TempDir streams;
    // The input file is written even for empty input, so the child always reads a real file that
    // ends.
    testing_support::WriteFile(streams.file("input"), input);
    platform::ProcessOptions options;
    options.workingDirectory = workingDirectory.string();
    options.input = platform::StreamSpec::file(streams.file("input"));
    options.output = platform::StreamSpec::file(streams.file("output"));
    options.error = platform::StreamSpec::file(streams.file("errors"));
    RunResult result;
    auto process = platform::Process::start(argv, options);
    // A child that cannot be started leaves the result at exitCode -1 with empty output and
    // errors.
    if (!process)
        return result;
    // Reading only after the wait means the child has finished writing; the stream files vanish
    // when streams goes out of scope after the return value is built.
    process->wait();
    result.exitCode = process->exitCode();
    result.output = testing_support::ReadFile(streams.file("output"));
    result.errors = testing_support::ReadFile(streams.file("errors"));
    return result;
}

RunResult RunEmulated(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::filesystem::path& workingDirectory) {
    // For example, RunEmulated("args.exe", {"a"}, ...) runs {winrun, program directory +
    // "/args.exe", "a"}.
    std::vector<std::string> argv = {WinrunPath(), ProgramPath(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, input, workingDirectory);
}

} // namespace emulator::testing
