/*
 * Implements the debugging interface by talking to winrun host processes over Unix-domain sockets.
 * createProcess starts a winrun that connects back to a listening socket, and debugActiveProcess
 * connects to a running winrun's attach socket; both hand the socket to connect, which reads the
 * host's hello and starts a Session. Each Session owns its socket, a reader thread and a map from
 * request ids to promises, so a caller blocks in request until the reader fulfils its promise.
 * Events from all sessions go into one queue under the client's mutex, and handles are integers
 * that map to a session and thread.
 */
#include "platform/debugapi/winrun_debug_api.h"

#include "platform/command_line.h"
#include "platform/debugapi/runtime_directory.h"
#include "platform/debugapi/terminal.h"
#include "platform/debugapi/wire.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::debugapi {

using wire::Message;
using wire::MessageType;

namespace {

// Memory reads and writes are split into requests of at most 1 MiB (1 << 20 bytes) each.
constexpr std::size_t kChunk = 1u << 20;
// How long createProcess waits for the started winrun to connect back: 20 seconds.
constexpr int kStartTimeoutMs = 20000;

// The last error and its text are kept per thread, so concurrent callers each see their own
// failure.
thread_local std::uint32_t tLastError = 0;
thread_local std::string tLastErrorText;

// Records the error for this thread and returns false, so a failing call can return it directly.
// An empty text falls back to SystemErrorText of the code.
bool fail(std::uint32_t error, std::string text = {}) {
    tLastError = error;
    tLastErrorText = text.empty() ? SystemErrorText(error) : std::move(text);
    return false;
}

void succeed() {
    tLastError = 0;
    tLastErrorText.clear();
}

// Prefers a winrun in the same directory as the running executable, found through /proc/self/exe.
// Failing that it uses $SCRIB_ROOT/bin/winrun, and failing that the bare name "winrun".
std::string defaultWinrun() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / "winrun";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    const char* root = std::getenv("SCRIB_ROOT");
    return root ? std::string(root) + "/bin/winrun" : "winrun";
}

// Fails when the path and its terminating NUL would not fit in sun_path. The address is zeroed
// first, so the copied string stays NUL-terminated.
bool fillAddress(sockaddr_un& address, const std::string& path) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path.c_str());
    return true;
}

// Copies the register groups the flags name.
void mergeContext(Context& target, const Context& source, std::uint32_t flags) {
    // A group is copied only when all of its flag bits are set, so flags that share just some of a
    // group's bits copy nothing for that group.
    if ((flags & kContextControl) == kContextControl) {
        target.ebp = source.ebp;
        target.eip = source.eip;
        target.segCs = source.segCs;
        target.eFlags = source.eFlags;
        target.esp = source.esp;
        target.segSs = source.segSs;
    }
    if ((flags & kContextInteger) == kContextInteger) {
        target.edi = source.edi;
        target.esi = source.esi;
        target.ebx = source.ebx;
        target.edx = source.edx;
        target.ecx = source.ecx;
        target.eax = source.eax;
    }
    if ((flags & kContextSegments) == kContextSegments) {
        target.segGs = source.segGs;
        target.segFs = source.segFs;
        target.segEs = source.segEs;
        target.segDs = source.segDs;
    }
    if ((flags & kContextFloatingPoint) == kContextFloatingPoint)
        target.floatSave = source.floatSave;
    if ((flags & kContextDebugRegisters) == kContextDebugRegisters) {
        target.dr0 = source.dr0;
        target.dr1 = source.dr1;
        target.dr2 = source.dr2;
        target.dr3 = source.dr3;
        target.dr6 = source.dr6;
        target.dr7 = source.dr7;
    }
}

} // namespace

// One debuggee: its connection, the winrun this client started (if it did), and
// the requests waiting for their replies.
class WinrunDebugApi::Session {
public:
    // Takes ownership of the socket, which the destructor closes. child is null when this client
    // did not start the winrun, as when attaching or when a terminal was started instead.
    Session(int socket, std::unique_ptr<Process> child)
        : socket_(socket), receiver_(socket), child_(std::move(child)) {}
    // Shutting the socket down first makes the reader's blocked receive return, so the join can
    // finish.
    ~Session() {
        ::shutdown(socket_, SHUT_RDWR);
        // The reader may hold the last reference itself.
        if (reader_.joinable() && reader_.get_id() == std::this_thread::get_id())
            reader_.detach();
        else if (reader_.joinable())
            reader_.join();
        ::close(socket_);
    }

    // Process and main-thread ids from the host's hello; connect sets them before the reader
    // starts.
    ProcessId process = 0;
    ThreadId mainThread = 0;
    // Set once an ExitProcess event has been delivered and read from other threads, hence atomic.
    // continueDebugEvent, the end-of-connection callback and the client's destructor all check it.
    std::atomic<bool> exitReported{false};

    // connect uses this to read the hello before startReading; after that, only the reader thread
    // receives.
    wire::Receiver& receiver() { return receiver_; }

    // Sends a request and waits for its reply; nothing when the connection ends.
    std::optional<Message> request(MessageType type, std::vector<std::uint8_t> payload) {
        std::future<Message> reply;
        Message message;
        message.type = type;
        message.payload = std::move(payload);
        {
            std::lock_guard lock(mutex_);
            if (!connected_)
                return std::nullopt;
            // Ids start at 1 and grow per session. The promise is registered before the send, so
            // even an immediate reply finds it.
            message.id = nextId_++;
            reply = pending_[message.id].get_future();
            // Sending under the mutex keeps frames from different callers from interleaving on the
            // socket.
            if (!wire::Send(socket_, message)) {
                pending_.erase(message.id);
                return std::nullopt;
            }
        }
        // Blocks without the lock until the reader sets the promise. When the connection ends the
        // reader sets a Hello message instead, which the type check turns into no reply.
        Message answer = reply.get();
        if (answer.type != MessageType::Reply)
            return std::nullopt;
        return answer;
    }

    // Shares the mutex with request so its frame never interleaves with another.
    bool send(const Message& message) {
        std::lock_guard lock(mutex_);
        return connected_ && wire::Send(socket_, message);
    }

    // Reads until the connection ends: replies to their requests, events to `deliver`.
    void startReading(std::function<void(DebugEvent)> deliver, std::function<void()> ended) {
        // The thread captures this, so the Session must outlive it; the destructor joins the
        // thread, or detaches it when the destructor runs on that thread.
        reader_ = std::thread([this, deliver, ended] {
            while (auto message = receiver_.receive()) {
                if (message->type == MessageType::Reply) {
                    std::lock_guard lock(mutex_);
                    // A reply whose id is not pending is dropped.
                    auto it = pending_.find(message->id);
                    if (it != pending_.end()) {
                        it->second.set_value(std::move(*message));
                        pending_.erase(it);
                    }
                } else if (message->type == MessageType::Event) {
                    DebugEvent event;
                    if (wire::DecodeEvent(*message, event))
                        deliver(std::move(event));
                } else {
                    // Descriptors that came with any other message type are closed so they are not
                    // kept open.
                    for (int fd : message->fds)
                        ::close(fd);
                }
            }
            {
                // After the last message, later requests are refused and every waiting caller is
                // woken with a non-Reply message, which request reports as no reply.
                std::lock_guard lock(mutex_);
                connected_ = false;
                for (auto& [id, waiting] : pending_)
                    waiting.set_value(Message{MessageType::Hello, id, {}, {}});
                pending_.clear();
            }
            // Runs on the reader thread only after every waiting caller has been released.
            ended();
        });
    }

    // The exit code of the winrun this client started, once it has ended.
    std::optional<std::uint32_t> childExitCode() {
        // Gives the child a bounded wait (wait(1000)) to end; there is no result when this client
        // started no child or the child is still running.
        if (!child_ || !child_->wait(1000))
            return std::nullopt;
        return static_cast<std::uint32_t>(child_->exitCode());
    }

    void killChild() {
        if (child_ && !child_->hasEnded())
            child_->kill();
    }

private:
    int socket_;
    wire::Receiver receiver_;
    std::unique_ptr<Process> child_;
    std::mutex mutex_;
    // Cleared by the reader when the connection ends; guarded by mutex_.
    bool connected_ = true;
    std::uint32_t nextId_ = 1;
    // Maps each request id to the promise its caller is waiting on.
    std::map<std::uint32_t, std::promise<Message>> pending_;
    std::thread reader_;
};

WinrunDebugApi::WinrunDebugApi(std::string winrun)
    : winrun_(winrun.empty() ? defaultWinrun() : std::move(winrun)) {}

// Copies the sessions out and clears both tables under the lock. It then sends Terminate, with
// kErrorProcessAborted as the exit code, to each debuggee that has not reported its exit. This is
// done without the lock, because request blocks until a reply or disconnect.
WinrunDebugApi::~WinrunDebugApi() {
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(mutex_);
        sessions = sessions_;
        handles_.clear();
        sessions_.clear();
    }
    for (const auto& session : sessions) {
        if (!session->exitReported) {
            wire::Writer out;
            out.u32(kErrorProcessAborted);
            session->request(MessageType::Terminate, out.take());
        }
    }
}

// Per thread, so a failure on another thread does not change what this returns.
std::uint32_t WinrunDebugApi::lastError() const {
    return tLastError;
}

std::string WinrunDebugApi::lastErrorText() const {
    return tLastErrorText.empty() ? SystemErrorText(tLastError) : tLastErrorText;
}

// The caller must hold mutex_. Handles start at 0x100 and step by 4, so the first three are 0x100,
// 0x104 and 0x108. A thread id of 0 marks a process handle.
Handle WinrunDebugApi::addHandle(const std::shared_ptr<Session>& session, ThreadId thread) {
    const Handle handle = nextHandle_;
    nextHandle_ += 4;
    handles_[handle] = {session, thread};
    return handle;
}

// A handle must be of the kind asked for: a thread pointer requires a thread handle and null
// requires a process handle, or the call fails with kErrorInvalidHandle.
std::shared_ptr<WinrunDebugApi::Session> WinrunDebugApi::sessionOf(Handle handle,
                                                                   ThreadId* thread) {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end() || (thread != nullptr) != (it->second.thread != 0)) {
        fail(kErrorInvalidHandle);
        return nullptr;
    }
    if (thread)
        *thread = it->second.thread;
    return it->second.session;
}

// Linear search that returns the first session with that process id, or null; it sets no error.
std::shared_ptr<WinrunDebugApi::Session> WinrunDebugApi::sessionOfProcess(ProcessId process) {
    std::lock_guard lock(mutex_);
    for (const auto& session : sessions_) {
        if (session->process == process)
            return session;
    }
    return nullptr;
}

// Runs on a session's reader thread. CreateProcess and CreateThread events get new handles
// registered before they are queued, so the debugger can use the handles as soon as it sees the
// event. ExitProcess marks the session so later continues send nothing.
void WinrunDebugApi::deliver(const std::shared_ptr<Session>& session, DebugEvent event) {
    std::lock_guard lock(mutex_);
    // The handles an event hands over are the debugger's to close.
    switch (event.code) {
    case DebugEventCode::CreateProcess:
        event.createProcessInfo.process = addHandle(session, 0);
        event.createProcessInfo.thread = addHandle(session, event.threadId);
        break;
    case DebugEventCode::CreateThread:
        event.createThread.thread = addHandle(session, event.threadId);
        break;
    case DebugEventCode::ExitProcess:
        session->exitReported = true;
        break;
    default:
        break;
    }
    events_.push_back(std::move(event));
    eventArrived_.notify_all();
}

// With sendAttach set, it first sends Attach; then the first message must be a decodable Hello. A
// Hello with ok false fails with the host's own error and text. On any failure the only reference
// to the Session is dropped here, which closes the socket.
std::shared_ptr<WinrunDebugApi::Session>
WinrunDebugApi::connect(int socket, std::unique_ptr<Process> child, bool sendAttach) {
    auto session = std::make_shared<Session>(socket, std::move(child));
    if (sendAttach) {
        Message attach;
        attach.type = MessageType::Attach;
        if (!session->send(attach)) {
            fail(kErrorNotConnected);
            return nullptr;
        }
    }
    const auto greeting = session->receiver().receive();
    wire::HelloInfo hello;
    if (!greeting || !wire::DecodeHello(*greeting, hello)) {
        fail(kErrorNotConnected);
        return nullptr;
    }
    if (!hello.ok) {
        fail(hello.error, hello.text);
        return nullptr;
    }
    session->process = hello.process;
    session->mainThread = hello.mainThread;
    // The callbacks hold only a weak reference, so the reader thread does not keep its own Session
    // alive. Events that arrive after the Session is gone are dropped.
    std::weak_ptr<Session> weak = session;
    session->startReading(
        [this, weak](DebugEvent event) {
            if (auto s = weak.lock())
                deliver(s, std::move(event));
        },
        [this, weak] {
            auto s = weak.lock();
            if (!s || s->exitReported)
                return;
            // A host that went away without saying so still ends its process.
            DebugEvent event;
            event.code = DebugEventCode::ExitProcess;
            event.processId = s->process;
            event.threadId = s->mainThread;
            // Uses the started winrun's exit code when one is available, else
            // kErrorProcessAborted.
            event.exitProcess.exitCode = s->childExitCode().value_or(kErrorProcessAborted);
            deliver(s, std::move(event));
        });
    // The session joins sessions_ only after its reader has started, so its first events can be
    // queued before sessionOfProcess finds it.
    std::lock_guard lock(mutex_);
    sessions_.push_back(session);
    succeed();
    return session;
}

// Only starts under debug control are supported. It listens on a new socket path, starts winrun
// (inside a terminal if asked) with that path and the command line, and waits for winrun to
// connect. It then checks the peer, connects, and returns the ids together with new process and
// thread handles.
bool WinrunDebugApi::createProcess(const std::string& commandLine, std::uint32_t creationFlags,
                                   const StartupInfo& startup, ProcessInformation& information) {
    // The first word of the split command line is passed after the full line as the program name.
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty() || words.front().empty())
        return fail(kErrorInvalidParameter);
    if (!(creationFlags & kDebugProcess))
        return fail(kErrorNotSupported, "winrun programs start here only under debug control");
    std::string error;
    const auto directory = RuntimeDirectory(error);
    if (!directory)
        return fail(kErrorAccessDenied, error);

    // The pid plus a counter shared by all instances keeps paths distinct, e.g. d1234-0.sock, then
    // d1234-1.sock.
    static std::atomic<unsigned> counter{0};
    const std::string path =
        *directory + "/d" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sock";
    sockaddr_un address;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path.c_str());
    if (listener < 0 || !fillAddress(address, path) ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0) {
        if (listener >= 0)
            ::close(listener);
        return fail(kErrorAccessDenied, "cannot listen on " + path + ": " + std::strerror(errno));
    }
    // Closes the listener and removes the socket file on every return after this point.
    struct CloseListener {
        int fd;
        std::string path;
        ~CloseListener() {
            ::close(fd);
            ::unlink(path.c_str());
        }
    } closeListener{listener, path};

    std::vector<std::string> argv = {winrun_,          "--debug-connect", path,
                                     "--command-line", commandLine,       words.front()};
    ProcessOptions options = startup.streams;
    options.workingDirectory = startup.currentDirectory;
    // With a terminal, the started process is the terminal rather than winrun. Its early end is
    // therefore not watched, and it is not kept for the exit code.
    if (startup.newTerminal) {
        auto terminal = TerminalCommand(argv);
        if (!terminal)
            return fail(kErrorNotSupported, "no terminal emulator of the desktop was found");
        argv = *terminal;
    }
    std::string why;
    auto child = Process::start(argv, options, &why);
    if (!child)
        return fail(kErrorFileNotFound, why);

    // Waits for winrun to connect; a winrun that ends first could not start.
    int socket = -1;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // Polls in 50 ms steps so an early winrun exit is noticed well before the deadline.
    while (socket < 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0)
            socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        else if (!startup.newTerminal && child->hasEnded())
            return fail(kErrorFileNotFound, words.front() +
                                                " could not be started (winrun ended with " +
                                                std::to_string(child->exitCode()) + ")");
    }
    // On timeout the started process is killed; with a terminal, that is the terminal program.
    if (socket < 0) {
        child->kill();
        return fail(kErrorSemTimeout, "winrun did not answer");
    }
    if (!PeerIsSameUser(socket)) {
        ::close(socket);
        return fail(kErrorAccessDenied, "the connection came from another user");
    }
    auto session = connect(socket, startup.newTerminal ? nullptr : std::move(child), false);
    if (!session)
        return false;
    // Handles are added under mutex_, as addHandle requires.
    std::lock_guard lock(mutex_);
    information.processId = session->process;
    information.threadId = session->mainThread;
    information.process = addHandle(session, 0);
    information.thread = addHandle(session, session->mainThread);
    return true;
}

// Refuses a process that already has a session. It connects to the attach socket that
// AttachSocketPath gives for that pid, then sends Attach. No handles are returned here; they come
// with the CreateProcess and CreateThread events.
bool WinrunDebugApi::debugActiveProcess(ProcessId process) {
    if (sessionOfProcess(process))
        return fail(kErrorAccessDenied, "the process is already being debugged");
    std::string error;
    const auto directory = RuntimeDirectory(error);
    if (!directory)
        return fail(kErrorAccessDenied, error);
    sockaddr_un address;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 ||
        !fillAddress(address, AttachSocketPath(*directory, static_cast<pid_t>(process))) ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (socket >= 0)
            ::close(socket);
        return fail(kErrorInvalidParameter,
                    "no winrun process " + std::to_string(process) + " to attach to");
    }
    if (!PeerIsSameUser(socket)) {
        ::close(socket);
        return fail(kErrorAccessDenied, "the process belongs to another user");
    }
    return connect(socket, nullptr, true) != nullptr;
}

// Events of all sessions share one queue in arrival order. kInfinite waits without limit; any
// other value, including 0, is a timeout that fails with kErrorSemTimeout when nothing has
// arrived.
bool WinrunDebugApi::waitForDebugEvent(DebugEvent& event, std::uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return !events_.empty(); };
    if (milliseconds == kInfinite)
        eventArrived_.wait(lock, ready);
    else if (!eventArrived_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return fail(kErrorSemTimeout);
    event = std::move(events_.front());
    events_.pop_front();
    succeed();
    return true;
}

// Sends the thread id and status to the host of that process. Once the process's exit has been
// reported nothing is sent and the call succeeds, and a connection lost during the request also
// counts as success if the exit was reported meanwhile.
bool WinrunDebugApi::continueDebugEvent(ProcessId process, ThreadId thread, std::uint32_t status) {
    auto session = sessionOfProcess(process);
    if (!session)
        return fail(kErrorInvalidParameter);
    if (session->exitReported)
        return true; // the end of a process needs no continuing
    wire::Writer out;
    out.u32(thread).u32(status);
    auto reply = session->request(MessageType::Continue, out.take());
    if (!reply)
        return session->exitReported ? true : fail(kErrorNotConnected);
    // The Continue reply is read as a status byte followed by an error code.
    wire::Reader in(reply->payload);
    if (!in.u8())
        return fail(in.u32());
    succeed();
    return true;
}

namespace {

// The status of a reply: true, or false with the last error set.
bool replyOk(const std::optional<Message>& reply, wire::Reader& in) {
    if (!reply)
        return fail(kErrorNotConnected);
    const bool ok = in.u8() != 0;
    const std::uint32_t error = in.u32();
    if (!ok)
        return fail(error);
    succeed();
    return true;
}

} // namespace

// Asks the host for a whole Context but keeps only the groups named by context.contextFlags, so
// the caller's other registers stay as they were. A reply shorter than a Context fails with
// kErrorNotConnected.
bool WinrunDebugApi::getThreadContext(Handle thread, Context& context) {
    ThreadId id = 0;
    auto session = sessionOf(thread, &id);
    if (!session)
        return false;
    wire::Writer out;
    out.u32(id).u32(context.contextFlags);
    const auto reply = session->request(MessageType::GetContext, out.take());
    // Without a reply the reader gets an empty buffer, and replyOk fails before reading it.
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    if (!replyOk(reply, in))
        return false;
    Context received{};
    if (!in.bytes(&received, sizeof received))
        return fail(kErrorNotConnected);
    mergeContext(context, received, context.contextFlags);
    return true;
}

bool WinrunDebugApi::setThreadContext(Handle thread, const Context& context) {
    ThreadId id = 0;
    auto session = sessionOf(thread, &id);
    if (!session)
        return false;
    wire::Writer out;
    // Sends the thread id followed by the whole Context, its flags included; the reply carries
    // only the status.
    out.u32(id).bytes(&context, sizeof context);
    const auto reply = session->request(MessageType::SetContext, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    return replyOk(reply, in);
}

// Splits the range into 1 MiB requests; e.g. 2.5 MiB becomes reads of 1, 1 and 0.5 MiB at address,
// address + 1 MiB and address + 2 MiB. done stays 0 on any failure, even if earlier chunks were
// already copied into buffer.
bool WinrunDebugApi::readProcessMemory(Handle process, std::uint32_t address, void* buffer,
                                       std::size_t size, std::size_t* done) {
    if (done)
        *done = 0;
    auto session = sessionOf(process, nullptr);
    if (!session)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t offset = 0; offset < size; offset += kChunk) {
        const std::size_t length = std::min(kChunk, size - offset);
        wire::Writer request;
        request.u32(address + static_cast<std::uint32_t>(offset))
            .u32(static_cast<std::uint32_t>(length));
        const auto reply = session->request(MessageType::ReadMemory, request.take());
        wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
        if (!replyOk(reply, in))
            return false;
        // A reply with fewer data bytes than asked fails with kErrorPartialCopy, and Reader::bytes
        // zeroes that chunk of the buffer.
        if (!in.bytes(out + offset, length))
            return fail(kErrorPartialCopy);
    }
    if (done)
        *done = size;
    return true;
}

// Uses the same chunking as reads; each chunk's reply carries only the status.
bool WinrunDebugApi::writeProcessMemory(Handle process, std::uint32_t address, const void* buffer,
                                        std::size_t size, std::size_t* done) {
    if (done)
        *done = 0;
    auto session = sessionOf(process, nullptr);
    if (!session)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    for (std::size_t offset = 0; offset < size; offset += kChunk) {
        const std::size_t length = std::min(kChunk, size - offset);
        wire::Writer request;
        request.u32(address + static_cast<std::uint32_t>(offset)).bytes(in + offset, length);
        const auto reply = session->request(MessageType::WriteMemory, request.take());
        wire::Reader answer(reply ? reply->payload : std::vector<std::uint8_t>());
        if (!replyOk(reply, answer))
            return false;
    }
    if (done)
        *done = size;
    return true;
}

bool WinrunDebugApi::virtualProtectEx(Handle process, std::uint32_t address, std::uint32_t size,
                                      std::uint32_t newProtect, std::uint32_t* oldProtect) {
    auto session = sessionOf(process, nullptr);
    if (!session)
        return false;
    wire::Writer out;
    out.u32(address).u32(size).u32(newProtect);
    const auto reply = session->request(MessageType::Protect, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    if (!replyOk(reply, in))
        return false;
    // The previous protection follows the status; it is read either way but stored only when
    // oldProtect is given.
    const std::uint32_t old = in.u32();
    if (oldProtect)
        *oldProtect = old;
    return true;
}

// Returns sizeof information on success and 0 on failure. The region fields follow the status in
// the fixed order read below.
std::size_t WinrunDebugApi::virtualQueryEx(Handle process, std::uint32_t address,
                                           MemoryBasicInformation& information) {
    auto session = sessionOf(process, nullptr);
    if (!session)
        return 0;
    wire::Writer out;
    out.u32(address);
    const auto reply = session->request(MessageType::Query, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    if (!replyOk(reply, in))
        return 0;
    information.baseAddress = in.u32();
    information.allocationBase = in.u32();
    information.allocationProtect = in.u32();
    information.regionSize = in.u32();
    information.state = in.u32();
    information.protect = in.u32();
    information.type = in.u32();
    return sizeof information;
}

// Returns the count the host sends after the status, or kSuspendFailed for a handle that is not a
// thread handle or a failed request.
std::uint32_t WinrunDebugApi::suspendThread(Handle thread) {
    ThreadId id = 0;
    auto session = sessionOf(thread, &id);
    if (!session)
        return kSuspendFailed;
    wire::Writer out;
    out.u32(id);
    const auto reply = session->request(MessageType::Suspend, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    if (!replyOk(reply, in))
        return kSuspendFailed;
    return in.u32();
}

// Same as suspendThread, with a Resume request.
std::uint32_t WinrunDebugApi::resumeThread(Handle thread) {
    ThreadId id = 0;
    auto session = sessionOf(thread, &id);
    if (!session)
        return kSuspendFailed;
    wire::Writer out;
    out.u32(id);
    const auto reply = session->request(MessageType::Resume, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    if (!replyOk(reply, in))
        return kSuspendFailed;
    return in.u32();
}

// Needs a process handle; the host receives the exit code, and the reply carries only the status.
bool WinrunDebugApi::terminateProcess(Handle process, std::uint32_t exitCode) {
    auto session = sessionOf(process, nullptr);
    if (!session)
        return false;
    wire::Writer out;
    out.u32(exitCode);
    const auto reply = session->request(MessageType::Terminate, out.take());
    wire::Reader in(reply ? reply->payload : std::vector<std::uint8_t>());
    return replyOk(reply, in);
}

// Access rights are ignored. Any process with a session gets a new process handle, and each call
// returns a distinct one.
Handle WinrunDebugApi::openProcess(std::uint32_t, ProcessId process) {
    auto session = sessionOfProcess(process);
    if (!session) {
        fail(kErrorInvalidParameter);
        return 0;
    }
    std::lock_guard lock(mutex_);
    succeed();
    return addHandle(session, 0);
}

// Only the handle entry is removed; the session stays alive while the client's session list holds
// it.
bool WinrunDebugApi::closeHandle(Handle handle) {
    std::lock_guard lock(mutex_);
    if (!handles_.erase(handle))
        return fail(kErrorInvalidHandle);
    succeed();
    return true;
}

} // namespace platform::debugapi
