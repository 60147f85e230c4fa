// Runs the project's program for the Execute command (Ctrl+F5): in winrun, in a
// window of the desktop's terminal that pauses for Enter when the program ends,
// or, without a terminal, with its output given line by line to the output
// window. One run at a time.
#pragma once

#include "platform/process.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace scrib {

struct ExecuteRequest {
    std::string program;          // the program's path
    std::string arguments;        // the debugger's arguments for it, as one text
    std::string workingDirectory; // empty: this process's
    bool consoleApplication = true;
};

class ProgramRunner {
public:
    // `winrun`: the program to start it with; empty for winrun beside this program,
    // or in $SCRIB_ROOT/bin.
    explicit ProgramRunner(std::string winrun = {});
    // A program whose output is shown here ends with the runner; one in a
    // terminal window keeps running.
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // Starts the program without waiting for it. `outputLine` gets the lines of a
    // program run without a terminal, then a line with its exit code; it is
    // called on a thread of the runner. False after the failure was reported.
    bool execute(const ExecuteRequest& request, std::function<void(const std::string&)> outputLine);
    // Whether the last program started still runs.
    bool running();
    // Whether the last program started gives its output to `outputLine`.
    bool capturesOutput() const { return reader_.joinable(); }
    // Waits for the last run to end (the reading of its output included).
    void wait();

private:
    std::string winrun_;
    std::unique_ptr<platform::Process> process_;
    // With the output captured, the reader thread waits for the process, and
    // only it; it says when the run is over.
    std::thread reader_;
    std::atomic<bool> readerDone_{true};
};

} // namespace scrib
