// Runs a program (natively or under winrun) in a directory with given standard
// input, and collects what it wrote and its exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace emulator::testing {

struct RunResult {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// The winrun of the compiler root the tests run against.
std::string WinrunPath();
// A program built for the emulator tests.
std::string ProgramPath(const std::string& name);

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                     const std::filesystem::path& workingDirectory);
// Runs a program of the emulator tests under winrun.
RunResult RunEmulated(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::filesystem::path& workingDirectory);

} // namespace emulator::testing
