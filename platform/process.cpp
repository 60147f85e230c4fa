/*
 * Starts child processes with posix_spawn or posix_spawnp and wires each standard stream to the
 * parent's stream, /dev/null, a file or a pipe. It tracks each child through a pidfd when the
 * kernel provides one. start fills the file actions, spawns the child, then closes the child ends
 * of the pipes. wait reaps the child and records its exit code; the destructor closes the parent's
 * pipe ends and reaps a child that has already finished, without blocking. kill signals through
 * the pidfd when there is one.
 */
#include "platform/process.h"

#include "platform/command_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Builds the child's environment: ours with the requested variables set.
std::vector<std::string> childEnvironment(const ProcessOptions& options) {
    // An inherited variable whose name is among options.environment is left out, so only the
    // requested value remains: with PATH=x requested, the inherited PATH is skipped and PATH=x is
    // added at the end.
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : options.environment)
            replaced = replaced || key == name;
        if (!replaced)
            env.emplace_back(text);
    }
    for (const auto& [key, value] : options.environment)
        env.push_back(key + "=" + value);
    return env;
}

// The pointers point into strings, which must outlive the result and not change size; the trailing
// null ends the argv or envp array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Child ends of pipes, closed in the parent once the child has started.
struct ChildEnds {
    std::vector<int> fds;
    // Runs on every return from start, so the child ends close whether or not the spawn succeeded;
    // a started child keeps its own dup2 copies.
    ~ChildEnds() {
        for (int& fd : fds)
            closeFd(fd);
    }
};

bool addStream(posix_spawn_file_actions_t& actions, const StreamSpec& spec, int target,
               int& parentEnd, ChildEnds& childEnds) {
    switch (spec.mode) {
    case StreamSpec::Mode::Inherit:
        return true;
    case StreamSpec::Mode::Null:
        // Standard input opens /dev/null for reading; standard output and error open it for
        // writing.
        return posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                                target == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    case StreamSpec::Mode::File:
    case StreamSpec::Mode::AppendFile: {
        int flags = O_RDONLY;
        // An input file is only read; an output file is created if needed and then truncated or
        // appended to.
        if (target != 0)
            flags = O_WRONLY | O_CREAT |
                    (spec.mode == StreamSpec::Mode::AppendFile ? O_APPEND : O_TRUNC);
        return posix_spawn_file_actions_addopen(&actions, target, spec.path.c_str(), flags, 0666) ==
               0;
    }
    case StreamSpec::Mode::Pipe: {
        int fds[2];
        // O_CLOEXEC keeps both pipe ends out of the child except the copy that dup2 puts on
        // target, since a dup2 copy does not keep close-on-exec.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        // For standard input the child reads fds[0] and the parent writes fds[1]; for the output
        // streams it is the reverse.
        const int childEnd = target == 0 ? fds[0] : fds[1];
        parentEnd = target == 0 ? fds[1] : fds[0];
        childEnds.fds.push_back(childEnd);
        return posix_spawn_file_actions_adddup2(&actions, childEnd, target) == 0;
    }
    }
    return false;
}

} // namespace

std::unique_ptr<Process> Process::start(const std::vector<std::string>& argv,
                                        const ProcessOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Process> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (argv.empty() || argv[0].empty())
        return fail("no program named");

    std::unique_ptr<Process> process(new Process);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    ChildEnds childEnds;
    bool ok = addStream(actions, options.input, 0, process->inputFd_, childEnds) &&
              addStream(actions, options.output, 1, process->outputFd_, childEnds) &&
              addStream(actions, options.error, 2, process->errorFd_, childEnds);
    // File actions run in order, so this dup2 comes after stream 1 is set up and sends standard
    // error wherever standard output went, its pipe included.
    if (ok && options.errorToOutput)
        ok = posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    if (ok && !options.workingDirectory.empty())
        ok = posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str()) == 0;
    if (!ok) {
        posix_spawn_file_actions_destroy(&actions);
        return fail(std::strerror(errno));
    }

    std::vector<std::string> args = argv;
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> argPointers = pointers(args);
    std::vector<char*> envPointers = pointers(env);
    // A name without '/' is looked up in PATH; a name with one is used as a path.
    const bool searchPath = argv[0].find('/') == std::string::npos;
    const int rc = searchPath ? posix_spawnp(&process->pid_, args[0].c_str(), &actions, nullptr,
                                             argPointers.data(), envPointers.data())
                              : posix_spawn(&process->pid_, args[0].c_str(), &actions, nullptr,
                                            argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return fail(argv[0] + ": " + std::strerror(rc));

    // Where pidfd_open fails this is -1, and wait and kill fall back to polling and the plain pid.
    process->pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, process->pid_, 0));
    return process;
}

std::unique_ptr<Process> Process::start(std::string_view commandLine, const ProcessOptions& options,
                                        std::string* error) {
    return start(SplitCommandLine(commandLine), options, error);
}

Process::~Process() {
    closeFd(inputFd_);
    closeFd(outputFd_);
    closeFd(errorFd_);
    if (!ended_)
        wait(0);
    closeFd(pidFd_);
}

bool Process::wait(int timeoutMs) {
    if (ended_)
        return true;
    using Clock = std::chrono::steady_clock;
    // A negative timeout makes the waitpid blocking, so the deadline only matters for timeouts of
    // 0 or more.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (done == pid_) {
            ended_ = true;
            // A child killed by signal 9 gets 128 + 9 = 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        // Errors other than EINTR, such as ECHILD, mean the pid can no longer be waited for here.
        if (done < 0 && errno != EINTR) {
            ended_ = true; // reaped elsewhere; nothing more can be known
            return true;
        }
        if (done < 0)
            continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // A pidfd becomes readable when the process ends, so poll wakes at exit; without one, the
        // loop checks again after at most 10 ms.
        if (pidFd_ >= 0) {
            pollfd pfd{pidFd_, POLLIN, 0};
            ::poll(&pfd, 1, static_cast<int>(left));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
        }
    }
}

void Process::kill() {
    // Through the pidfd, the signal cannot reach another process that got the pid
    // after this one was reaped, and needs no look at a state that a thread
    // waiting for the process may be writing.
    if (pidFd_ >= 0)
        ::syscall(SYS_pidfd_send_signal, pidFd_, SIGKILL, nullptr, 0);
    else if (!ended_)
        ::kill(pid_, SIGKILL);
}

void Process::closeInput() {
    closeFd(inputFd_);
}

// Returns kCannotStart when the spawn fails; otherwise it blocks until the child exits.
int RunProcess(std::string_view commandLine, const ProcessOptions& options) {
    auto process = Process::start(commandLine, options);
    if (!process)
        return Process::kCannotStart;
    process->wait();
    return process->exitCode();
}

} // namespace platform
