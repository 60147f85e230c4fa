// Lets a debugger attach to this winrun by its process id: a socket in the
// user's private runtime directory, named after the id, accepting connections of
// the same user only, one debugger at a time.
#pragma once

#include "emulator/core/process.h"
#include "emulator/host/debugger_connection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace emulator::host {

class AttachListener {
public:
    explicit AttachListener(Process& process);
    ~AttachListener();
    AttachListener(const AttachListener&) = delete;
    AttachListener& operator=(const AttachListener&) = delete;

    // Starts listening; false (with `error`) when the socket cannot be made.
    bool start(std::string& error);
    // The process has ended: no more attaching; a connected debugger is told.
    void finish();

private:
    void acceptLoop();
    void attach(int socket);

    Process& process_;
    std::string path_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::unique_ptr<DebuggerConnection> connection_;
};

} // namespace emulator::host
