// The debugging interface the debugger uses: starting a program under debug
// control or attaching to one, waiting for and continuing debug events, thread
// contexts, memory, page protections, suspend counts. Every operation returns
// false (or the failure value it names) and sets the calling thread's last error
// when it fails. An implementation is safe to call from several threads.
#pragma once

#include "platform/debugapi/debug_types.h"
#include "platform/process.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::debugapi {

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
constexpr std::uint32_t kSuspendFailed = 0xFFFFFFFF;

struct ProcessInformation {
    Handle process = 0;
    Handle thread = 0;
    ProcessId processId = 0;
    ThreadId threadId = 0;
};

// Where the started program's console is: this process's streams (or files and
// pipes, as ProcessOptions says), or a new window of the desktop's terminal.
struct StartupInfo {
    std::string currentDirectory; // empty: the caller's
    ProcessOptions streams;       // the working directory here is ignored
    bool newTerminal = false;
};

class DebugApi {
public:
    virtual ~DebugApi() = default;

    // Starts the program a command line names ("program arguments"), under debug
    // control when the flags have kDebugProcess.
    virtual bool createProcess(const std::string& commandLine, std::uint32_t creationFlags,
                               const StartupInfo& startup, ProcessInformation& information) = 0;
    virtual bool debugActiveProcess(ProcessId process) = 0;

    // The next debug event of any debugged process; false when the time runs out
    // (last error kErrorSemTimeout).
    virtual bool waitForDebugEvent(DebugEvent& event, std::uint32_t milliseconds) = 0;
    virtual bool continueDebugEvent(ProcessId process, ThreadId thread, std::uint32_t status) = 0;

    // The registers that context.contextFlags names.
    virtual bool getThreadContext(Handle thread, Context& context) = 0;
    virtual bool setThreadContext(Handle thread, const Context& context) = 0;

    // The whole length or nothing (last error kErrorPartialCopy).
    virtual bool readProcessMemory(Handle process, std::uint32_t address, void* buffer,
                                   std::size_t size, std::size_t* done) = 0;
    virtual bool writeProcessMemory(Handle process, std::uint32_t address, const void* buffer,
                                    std::size_t size, std::size_t* done) = 0;
    virtual bool virtualProtectEx(Handle process, std::uint32_t address, std::uint32_t size,
                                  std::uint32_t newProtect, std::uint32_t* oldProtect) = 0;
    // The size of the information written, 0 on failure.
    virtual std::size_t virtualQueryEx(Handle process, std::uint32_t address,
                                       MemoryBasicInformation& information) = 0;

    // The previous suspend count, or kSuspendFailed.
    virtual std::uint32_t suspendThread(Handle thread) = 0;
    virtual std::uint32_t resumeThread(Handle thread) = 0;
    virtual bool terminateProcess(Handle process, std::uint32_t exitCode) = 0;

    // A handle to a process already being debugged here; 0 otherwise.
    virtual Handle openProcess(std::uint32_t desiredAccess, ProcessId process) = 0;
    virtual bool closeHandle(Handle handle) = 0;

    // The calling thread's last error, and a text for it that may say more than
    // SystemErrorText (why a program could not be started).
    virtual std::uint32_t lastError() const = 0;
    virtual std::string lastErrorText() const = 0;
};

} // namespace platform::debugapi
