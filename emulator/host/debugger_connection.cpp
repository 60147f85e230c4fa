/*
 * Serves one debugger over a connected Unix socket. send turns the process's debug events into
 * Event messages, and the reader thread started by start decodes each request in serve and runs it
 * through answer on the emulation thread via process_.post. Every outgoing message passes through
 * sendMessage, whose mutex keeps replies from the emulation thread and error replies from the
 * reader thread from interleaving on the socket. finish sets finished_ once and shuts the socket
 * down, ending the reader's receive loop; the destructor then joins the reader and closes the
 * socket. If the debugger hangs up first, the reader posts detaching and terminating the process
 * and keeps kicking until finish is called.
 */
#include "emulator/host/debugger_connection.h"

#include <future>
#include <sys/socket.h>
#include <unistd.h>

namespace emulator::host {

using namespace platform::debugapi;
using wire::MessageType;

namespace {

// 16 MiB: a larger read fails with kErrorPartialCopy instead of allocating a buffer of the asked
// size.
constexpr std::uint32_t kMaxTransfer = 16u << 20;
// How often answer and readRequests kick the process while they wait.
constexpr auto kKickInterval = std::chrono::milliseconds(2);
// The exit code of a debuggee whose debugger went away.
constexpr std::uint32_t kDebuggerGone = 1;

} // namespace

DebuggerConnection::DebuggerConnection(Process& process, int socket)
    : process_(process), socket_(socket) {}

DebuggerConnection::~DebuggerConnection() {
    // finish comes first so the reader's receive returns; joining a reader still blocked on a live
    // socket would hang.
    finish();
    if (reader_.joinable())
        reader_.join();
    ::close(socket_);
}

bool DebuggerConnection::sendMessage(const wire::Message& message) {
    // Events, replies and hellos come from different threads; the lock keeps each message whole on
    // the socket.
    std::lock_guard lock(sendMutex_);
    return wire::Send(socket_, message);
}

bool DebuggerConnection::sendHello(bool ok, std::uint32_t error, const std::string& text) {
    ThreadId mainThread = 0;
    // The main thread is the first in threads(); a refusal or an empty list sends 0.
    if (ok && !process_.threads().empty())
        mainThread = process_.threads().front()->id();
    return sendMessage(wire::Hello(ok, error, text, process_.id(), mainThread));
}

void DebuggerConnection::start() {
    reader_ = std::thread([this] { readRequests(); });
}

void DebuggerConnection::finish() {
    // exchange lets only the first call shut the socket down; the listener, main and the
    // destructor may all call finish.
    if (finished_.exchange(true))
        return;
    // The reader sees the end of the connection and stops.
    ::shutdown(socket_, SHUT_RDWR);
}

void DebuggerConnection::send(DebugEvent event) {
    wire::Writer out;
    int fd = -1;
    // EncodeEvent may hand back a descriptor to pass along with the payload; -1 means none.
    wire::EncodeEvent(event, out, fd);
    wire::Message message;
    message.type = MessageType::Event;
    message.payload = out.take();
    if (fd >= 0)
        message.fds.push_back(fd);
    sendMessage(message);
}

template <typename Work> void DebuggerConnection::answer(std::uint32_t id, Work work) {
    // The reply leaves from the emulation thread before the program goes on, so
    // it comes before any event that follows.
    auto done = std::make_shared<std::promise<void>>();
    // done is shared with the posted work, so the promise outlives an answer that returns early on
    // finished_.
    auto future = done->get_future();
    process_.post([this, id, work, done]() mutable {
        // Work that ends the process does not return: the reader must not wait
        // for it, or the requests after it are never read.
        struct Signal {
            std::promise<void>& done;
            // Set in a destructor so the reader is released even if work or sendMessage throws.
            ~Signal() { done.set_value(); }
        } signal{*done};
        wire::Writer data;
        std::uint32_t error = 0;
        // work sets error before it can fail; error goes out only when ok is false, for example
        // kErrorPartialCopy for a failed read with no data.
        const bool ok = work(data, error);
        sendMessage(wire::Reply(id, ok, ok ? 0 : error, data.take()));
    });
    // A stop asked for while a run is just beginning can be lost: ask again.
    while (future.wait_for(kKickInterval) != std::future_status::ready) {
        // Once finish has run, the reader answers kErrorNotConnected itself and stops waiting for
        // the emulation thread.
        if (finished_) {
            sendMessage(wire::Reply(id, false, kErrorNotConnected));
            return;
        }
        process_.kick();
    }
}

void DebuggerConnection::readRequests() {
    wire::Receiver receiver(socket_);
    while (auto message = receiver.receive()) {
        // Descriptors that come with a request are closed at once; no request here uses them.
        for (int fd : message->fds)
            ::close(fd);
        serve(*message);
    }
    // finished_ still false means the debugger closed the connection, not finish.
    if (!finished_) {
        // The debugger is gone; like the platform, its debuggee goes with it.
        process_.post([this] {
            process_.detachDebugger();
            process_.terminate(kDebuggerGone);
        });
        // The loop ends only when a finish call sets finished_; kicking keeps the emulation thread
        // taking the posted work.
        while (!finished_) {
            process_.kick();
            std::this_thread::sleep_for(kKickInterval);
        }
    }
}

void DebuggerConnection::serve(const wire::Message& request) {
    wire::Reader in(request.payload);
    // The reply carries the request's id so the debugger can match it.
    const std::uint32_t id = request.id;
    switch (request.type) {
    case MessageType::Continue: {
        const ThreadId thread = in.u32();
        const std::uint32_t status = in.u32();
        answer(id, [this, thread, status](wire::Writer&, std::uint32_t& error) {
            error = kErrorInvalidParameter;
            return process_.continueDebugEvent(thread, status);
        });
        return;
    }
    case MessageType::ReadMemory: {
        const std::uint32_t address = in.u32(), size = in.u32();
        answer(id, [this, address, size](wire::Writer& data, std::uint32_t& error) {
            // The buffer is capped first, so a size of 32 MiB allocates only 16 MiB and then fails
            // the size check before readMemory.
            std::vector<std::uint8_t> buffer(std::min(size, kMaxTransfer));
            error = kErrorPartialCopy;
            if (size > kMaxTransfer || !process_.readMemory(address, buffer.data(), size))
                return false;
            data.bytes(buffer.data(), buffer.size());
            return true;
        });
        return;
    }
    case MessageType::WriteMemory: {
        const std::uint32_t address = in.u32();
        answer(id, [this, address, bytes = in.rest()](wire::Writer&, std::uint32_t& error) {
            error = kErrorPartialCopy;
            return process_.writeMemory(address, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()));
        });
        return;
    }
    case MessageType::GetContext: {
        const ThreadId thread = in.u32();
        const std::uint32_t flags = in.u32();
        answer(id, [this, thread, flags](wire::Writer& data, std::uint32_t& error) {
            // The flags tell threadContext which parts of the context to fill.
            Context context{};
            context.contextFlags = flags;
            error = kErrorInvalidHandle;
            if (!process_.threadContext(thread, context))
                return false;
            data.bytes(&context, sizeof context);
            return true;
        });
        return;
    }
    case MessageType::SetContext: {
        const ThreadId thread = in.u32();
        Context context{};
        in.bytes(&context, sizeof context);
        answer(id,
               [this, thread, context, complete = in.ok()](wire::Writer&, std::uint32_t& error) {
                   error = complete ? kErrorInvalidHandle : kErrorInvalidParameter;
                   return complete && process_.setThreadContext(thread, context);
               });
        return;
    }
    case MessageType::Protect: {
        const std::uint32_t address = in.u32(), size = in.u32(), protect = in.u32();
        answer(id, [this, address, size, protect](wire::Writer& data, std::uint32_t& error) {
            std::uint32_t old = 0;
            error = kErrorInvalidAddress;
            const bool ok = process_.protectMemory(address, size, protect, old);
            // The old protection goes out even when the call fails.
            data.u32(old);
            return ok;
        });
        return;
    }
    case MessageType::Query: {
        const std::uint32_t address = in.u32();
        answer(id, [this, address](wire::Writer& data, std::uint32_t& error) {
            MemoryBasicInformation info;
            error = kErrorInvalidParameter;
            const bool ok = process_.queryMemory(address, info);
            // All seven fields go out in this order whether or not the query succeeded.
            data.u32(info.baseAddress).u32(info.allocationBase).u32(info.allocationProtect);
            data.u32(info.regionSize).u32(info.state).u32(info.protect).u32(info.type);
            return ok;
        });
        return;
    }
    case MessageType::Suspend:
    case MessageType::Resume: {
        const ThreadId thread = in.u32();
        const bool suspend = request.type == MessageType::Suspend;
        answer(id, [this, thread, suspend](wire::Writer& data, std::uint32_t& error) {
            const std::uint32_t previous =
                suspend ? process_.suspendThread(thread) : process_.resumeThread(thread);
            error = kErrorInvalidHandle;
            data.u32(previous);
            // A previous count of 0xFFFFFFFF is the failure value of both calls.
            return previous != 0xFFFFFFFF;
        });
        return;
    }
    case MessageType::Terminate: {
        // The reply goes first: ending the process does not come back.
        const std::uint32_t code = in.u32();
        answer(id, [this, id, code](wire::Writer&, std::uint32_t&) -> bool {
            sendMessage(wire::Reply(id, true, 0));
            process_.terminate(code);
        });
        return;
    }
    default:
        // Unknown request types are answered on the reader thread without posting any work.
        sendMessage(wire::Reply(id, false, kErrorNotSupported));
        return;
    }
}

} // namespace emulator::host
