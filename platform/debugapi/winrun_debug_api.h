// The debugging interface over winrun hosts: each debugged program runs in a
// winrun process of its own (so a fault in it never reaches the debugger), which
// this client starts with the debug flag, or reaches by its process id to attach.
// Requests and events travel over a local socket per program.
#pragma once

#include "platform/debugapi/debug_api.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform::debugapi {

class WinrunDebugApi : public DebugApi {
public:
    // `winrun`: the program to start; empty for winrun beside this program, or in
    // $SCRIB_ROOT/bin.
    explicit WinrunDebugApi(std::string winrun = {});
    // Debuggees still connected end with their debugger, as on the platform.
    ~WinrunDebugApi() override;

    bool createProcess(const std::string& commandLine, std::uint32_t creationFlags,
                       const StartupInfo& startup, ProcessInformation& information) override;
    bool debugActiveProcess(ProcessId process) override;
    bool waitForDebugEvent(DebugEvent& event, std::uint32_t milliseconds) override;
    bool continueDebugEvent(ProcessId process, ThreadId thread, std::uint32_t status) override;
    bool getThreadContext(Handle thread, Context& context) override;
    bool setThreadContext(Handle thread, const Context& context) override;
    bool readProcessMemory(Handle process, std::uint32_t address, void* buffer, std::size_t size,
                           std::size_t* done) override;
    bool writeProcessMemory(Handle process, std::uint32_t address, const void* buffer,
                            std::size_t size, std::size_t* done) override;
    bool virtualProtectEx(Handle process, std::uint32_t address, std::uint32_t size,
                          std::uint32_t newProtect, std::uint32_t* oldProtect) override;
    std::size_t virtualQueryEx(Handle process, std::uint32_t address,
                               MemoryBasicInformation& information) override;
    std::uint32_t suspendThread(Handle thread) override;
    std::uint32_t resumeThread(Handle thread) override;
    bool terminateProcess(Handle process, std::uint32_t exitCode) override;
    Handle openProcess(std::uint32_t desiredAccess, ProcessId process) override;
    bool closeHandle(Handle handle) override;
    std::uint32_t lastError() const override;
    std::string lastErrorText() const override;

private:
    class Session;
    struct HandleEntry {
        std::shared_ptr<Session> session;
        ThreadId thread = 0; // 0 for a process handle
    };

    std::shared_ptr<Session> connect(int socket, std::unique_ptr<Process> child, bool sendAttach);
    Handle addHandle(const std::shared_ptr<Session>& session, ThreadId thread);
    std::shared_ptr<Session> sessionOf(Handle handle, ThreadId* thread);
    std::shared_ptr<Session> sessionOfProcess(ProcessId process);
    void deliver(const std::shared_ptr<Session>& session, DebugEvent event);

    std::string winrun_;
    mutable std::mutex mutex_; // handles, sessions, events
    std::condition_variable eventArrived_;
    std::deque<DebugEvent> events_;
    std::map<Handle, HandleEntry> handles_;
    std::vector<std::shared_ptr<Session>> sessions_;
    Handle nextHandle_ = 0x100;
};

} // namespace platform::debugapi
