// One debugger's connection to the process winrun runs: debug events go out as
// the process reports them; the debugger's requests come in on a thread of their
// own and run on the emulation thread, between instructions when the program
// runs, or while it waits at an event.
#pragma once

#include "emulator/core/process.h"
#include "platform/debugapi/wire.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace emulator::host {

class DebuggerConnection : public DebugPort {
public:
    DebuggerConnection(Process& process, int socket);
    ~DebuggerConnection() override;
    DebuggerConnection(const DebuggerConnection&) = delete;
    DebuggerConnection& operator=(const DebuggerConnection&) = delete;

    // The answer to the debugger's start or attach: the ids, or why not.
    bool sendHello(bool ok, std::uint32_t error, const std::string& text);
    // Starts taking requests.
    void start();
    // The process has ended: requests still waiting fail, the connection closes.
    void finish();

    void send(platform::debugapi::DebugEvent event) override;

private:
    void readRequests();
    void serve(const platform::debugapi::wire::Message& request);
    // Runs work(data, error) -> ok on the emulation thread, which sends its reply.
    template <typename Work> void answer(std::uint32_t id, Work work);
    bool sendMessage(const platform::debugapi::wire::Message& message);

    Process& process_;
    int socket_;
    std::mutex sendMutex_;
    std::thread reader_;
    std::atomic<bool> finished_{false};
};

} // namespace emulator::host
