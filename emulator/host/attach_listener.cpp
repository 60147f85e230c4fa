/*
 * Listens on a Unix stream socket named after the runtime directory and this process's id, and
 * hands each accepted connection to attach on a background thread. start must succeed before
 * finish has a loop to stop. finish wakes that loop through a pipe, joins it, removes the socket
 * file, and tells any stored debugger to finish under mutex_. attach keeps at most one
 * DebuggerConnection in connection_, answers every caller with a hello, and posts the attachment
 * to the emulation thread, kicking the process until that work begins.
 */
#include "emulator/host/attach_listener.h"

#include "platform/debugapi/runtime_directory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace emulator::host {

using namespace platform::debugapi;

AttachListener::AttachListener(Process& process) : process_(process) {}

AttachListener::~AttachListener() {
    finish();
}

bool AttachListener::start(std::string& error) {
    // A missing directory ends start with false, with error as RuntimeDirectory left it.
    const auto directory = RuntimeDirectory(error);
    if (!directory)
        return false;
    path_ = AttachSocketPath(*directory, ::getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating NUL, so a path exactly sizeof sun_path long is
    // refused too.
    if (path_.size() >= sizeof address.sun_path) {
        error = "the socket path is too long: " + path_;
        return false;
    }
    std::strcpy(address.sun_path, path_.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path_.c_str()); // a socket left by an earlier process of this id
    // listener_ is already set when a later step fails, so finish still closes it.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 2) != 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        error = "cannot listen on " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // The thread starts only once the pipe exists, since acceptLoop polls its read end.
    thread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void AttachListener::finish() {
    if (stopPipe_[1] >= 0) {
        (void)!::write(stopPipe_[1], "x", 1);
        if (thread_.joinable())
            thread_.join();
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
        stopPipe_[0] = stopPipe_[1] = -1;
    }
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(path_.c_str());
        listener_ = -1;
    }
    std::lock_guard lock(mutex_);
    if (connection_)
        connection_->finish();
}

void AttachListener::acceptLoop() {
    for (;;) {
        // No timeout: the loop sleeps until a connection or the stop byte arrives, and a failed
        // poll simply polls again.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Stop is checked before accept, so a connection pending at finish is never taken.
        if (fds[1].revents)
            return;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0)
            attach(socket);
    }
}

void AttachListener::attach(int socket) {
    std::lock_guard lock(mutex_);
    // Made before any check so each refusal can answer through it; returning destroys it, which
    // closes the socket.
    auto connection = std::make_unique<DebuggerConnection>(process_, socket);
    if (!PeerIsSameUser(socket)) {
        connection->sendHello(false, kErrorAccessDenied, "another user's process");
        return;
    }
    // Exactly one message is read; anything but Attach closes the connection without a reply.
    wire::Receiver receiver(socket);
    const auto request = receiver.receive();
    if (!request || request->type != wire::MessageType::Attach)
        return;
    if (connection_ || process_.beingDebugged()) {
        connection->sendHello(false, kErrorAccessDenied, "the process is already being debugged");
        return;
    }
    connection_ = std::move(connection);
    connection_->sendHello(true, 0, {});
    // The reader runs before attachment, so requests are taken as soon as the debugger is
    // attached.
    connection_->start();
    DebuggerConnection* port = connection_.get();
    auto started = std::make_shared<std::promise<void>>();
    auto begun = started->get_future();
    process_.post([this, port, started] {
        started->set_value();
        process_.attachDebugger(port, true);
    });
    // A stop asked for while a run is just beginning can be lost: ask again.
    while (begun.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        process_.kick();
}

} // namespace emulator::host
