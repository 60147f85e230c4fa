/*
 * Runs the built program through the winrun helper, either in a terminal window or with its output
 * piped to a reader thread that hands each line to the caller. running, wait and the destructor
 * check the reader thread first, because in the piped case it does the waiting for the process;
 * readerDone_ tells when it has finished. A new run is refused while the last one is active, and
 * an old reader is joined before process_ is replaced.
 */
#include "project/build/program_runner.h"

#include "base/messages.h"
#include "base/report.h"
#include "platform/command_line.h"
#include "platform/debugapi/terminal.h"
#include "project/project_messages.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace scrib {

namespace fs = std::filesystem;

namespace {

std::string defaultWinrun() {
    std::error_code error;
    // winrun next to the running executable is used first, then SCRIB_ROOT/bin/winrun, then the
    // bare name.
    const auto self = fs::read_symlink("/proc/self/exe", error);
    if (!error && fs::exists(self.parent_path() / "winrun", error))
        return (self.parent_path() / "winrun").string();
    const char* root = std::getenv("SCRIB_ROOT");
    return root ? std::string(root) + "/bin/winrun" : "winrun";
}

} // namespace

ProgramRunner::ProgramRunner(std::string winrun)
    : winrun_(winrun.empty() ? defaultWinrun() : std::move(winrun)) {}

ProgramRunner::~ProgramRunner() {
    if (!reader_.joinable())
        return;
    // A reader that has not finished is still reading the pipe, so the process is killed to let it
    // reach its end before the join.
    if (!readerDone_)
        process_->kill();
    reader_.join();
}

bool ProgramRunner::running() {
    // With a reader, the run counts as over once readerDone_ is set, which happens before its last
    // output line; a terminal run asks the process itself.
    if (reader_.joinable())
        return !readerDone_;
    return process_ && !process_->hasEnded();
}

void ProgramRunner::wait() {
    if (reader_.joinable())
        reader_.join();
    else if (process_)
        process_->wait();
}

bool ProgramRunner::execute(const ExecuteRequest& request,
                            std::function<void(const std::string&)> outputLine) {
    if (running()) {
        ReportMessage(Msg::LastRunStillActive);
        return false;
    }
    // A finished reader is still joinable and must be joined before reader_ is assigned again, or
    // std::terminate is called.
    if (reader_.joinable())
        reader_.join();
    const fs::path directory =
        request.workingDirectory.empty() ? fs::current_path() : fs::path(request.workingDirectory);
    std::error_code error;
    // The program is looked for in the working directory, or in the current directory when none is
    // given.
    if (!fs::exists(directory / request.program, error)) {
        ReportError(MessageFormat(Msg::NoProgramToRun, request.program));
        return false;
    }
    // The program sees the command line "%s %s", as the platform would give it.
    const std::string commandLine =
        request.arguments.empty() ? request.program : request.program + " " + request.arguments;
    // A console program gets a terminal window that waits for Enter at the end;
    // without one, its output goes to the output window.
    std::optional<std::vector<std::string>> terminal;
    if (request.consoleApplication)
        terminal = platform::debugapi::TerminalCommand(
            {winrun_, "--command-line", commandLine, "--pause", request.program});
    // winrun gets the command line to hand on and the program to start.
    std::vector<std::string> argv = {winrun_, "--command-line", commandLine, request.program};
    platform::ProcessOptions options;
    options.workingDirectory = request.workingDirectory;
    if (terminal) {
        argv = *terminal;
    } else {
        // Without a terminal the program gets no input, and its error output joins standard output
        // in the one pipe the reader reads.
        options.input = platform::StreamSpec::null();
        options.output = platform::StreamSpec::pipe();
        options.errorToOutput = true;
    }
    std::string why;
    process_ = platform::Process::start(argv, options, &why);
    if (!process_) {
        ReportError(MessageFormat(Msg::CannotExecute, commandLine));
        return false;
    }
    if (terminal)
        return true;

    // The output window gets the lines as they come, then how the program ended.
    const std::string name = fs::path(request.program).filename().string();
    readerDone_ = false;
    // The thread keeps a raw pointer; execute refuses a new run until readerDone_ is set and joins
    // the reader before process_ is replaced.
    reader_ = std::thread([this, process = process_.get(), outputLine, name] {
        std::string pending;
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(process->outputFd(), chunk, sizeof chunk)) > 0) {
            pending.append(chunk, static_cast<std::size_t>(n));
            std::size_t end;
            // Lines are split only at '\n'; a last piece without a line end is sent once the pipe
            // has closed.
            while ((end = pending.find('\n')) != std::string::npos) {
                outputLine(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        if (!pending.empty())
            outputLine(pending);
        process->wait();
        // Over before its last line is shown: whoever sees that line may start the next run.
        readerDone_ = true;
        outputLine(MessageFormat(Msg::ProgramEnded, name, process->exitCode()));
    });
    return true;
}

} // namespace scrib
