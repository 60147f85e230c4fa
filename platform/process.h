// Child processes started from an argument vector, never through a shell.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

struct StreamSpec {
    enum class Mode { Inherit, Null, File, AppendFile, Pipe };
    Mode mode = Mode::Inherit;
    std::string path; // for File and AppendFile

    static StreamSpec inherit() { return {}; }
    static StreamSpec null() { return {Mode::Null, {}}; }
    static StreamSpec file(std::string path) { return {Mode::File, std::move(path)}; }
    static StreamSpec appendFile(std::string path) { return {Mode::AppendFile, std::move(path)}; }
    static StreamSpec pipe() { return {Mode::Pipe, {}}; }
};

struct ProcessOptions {
    std::string workingDirectory; // empty: the caller's
    StreamSpec input, output, error;
    bool errorToOutput = false; // standard error goes where standard output goes
    // Variables set or replaced in the child's environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

class Process {
public:
    // Exit code reported for a process that could not be started.
    static constexpr int kCannotStart = -1;

    // Starts argv[0] (searched in PATH when it has no '/'). Returns null when it
    // cannot start; `error` then says why.
    static std::unique_ptr<Process> start(const std::vector<std::string>& argv,
                                          const ProcessOptions& options = {},
                                          std::string* error = nullptr);
    // Splits a Windows command line (platform/command_line.h) and starts it.
    static std::unique_ptr<Process> start(std::string_view commandLine,
                                          const ProcessOptions& options = {},
                                          std::string* error = nullptr);

    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the end; a negative timeout waits for ever. True when it has ended.
    bool wait(int timeoutMs = -1);
    bool hasEnded() { return wait(0); }
    // The exit code once ended; a process ended by a signal gives 128 + the signal.
    int exitCode() const { return exitCode_; }
    // Ends the process (SIGKILL). Through its pidfd (Linux 5.3 on), also while
    // another thread waits for it.
    void kill();

    // Parent ends of the streams started with StreamSpec::pipe(), or -1.
    int inputFd() const { return inputFd_; }
    int outputFd() const { return outputFd_; }
    int errorFd() const { return errorFd_; }
    void closeInput();

private:
    Process() = default;

    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = kCannotStart;
    int pidFd_ = -1;
    int inputFd_ = -1;
    int outputFd_ = -1;
    int errorFd_ = -1;
};

// Starts the command, waits for it and returns its exit code, or -1 when it cannot start.
int RunProcess(std::string_view commandLine, const ProcessOptions& options = {});

} // namespace platform
