// The process's side of the debugging interface: reporting debug events and
// waiting for the debugger to continue them, and the requests the debugger makes
// (memory, contexts, protections, suspend counts), run on the emulation thread.
#include "emulator/core/guest_fault.h"
#include "emulator/core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace emulator {

using namespace platform::debugapi;

namespace {

// suspendThread refuses to raise a count that has already reached this value.
constexpr std::uint32_t kMaxSuspendCount = 127;
// The offset within the PEB of the byte that attachDebugger sets to 1.
constexpr std::uint32_t kPebBeingDebugged = 0x02;
// The largest length an OutputDebugString event carries, since the event's length field is 16 bits
// wide.
constexpr std::uint32_t kDebugStringLimit = 0xFFFF;

} // namespace

// Sends the event and blocks the emulation thread until continueDebugEvent supplies a status.
// Meanwhile it runs posted work, so the debugger's requests, including the continue itself, are
// served while the process is stopped. Without a debugger the event counts as not handled at once.
std::uint32_t Process::report(DebugEvent event) {
    if (!port_)
        return kDbgExceptionNotHandled;
    eventThread_ = event.threadId;
    // Cleared before sending, so a status left from an earlier event cannot end this wait.
    continueStatus_.reset();
    waitingForContinue_ = true;
    port_->send(std::move(event));
    while (!continueStatus_) {
        if (!port_) {
            // The debugger went away: its debuggee ends with it.
            waitingForContinue_ = false;
            // terminate throws ProcessExit, so the loop does not go on after this.
            terminate(kErrorProcessAborted);
        }
        pollfd fd{wakeFd_, POLLIN, 0};
        ::poll(&fd, 1, -1);
        std::uint64_t drained;
        // Empties the wake descriptor so that the next poll sleeps until new work is posted.
        while (::read(wakeFd_, &drained, sizeof drained) > 0) {
        }
        runPostedWork();
    }
    waitingForContinue_ = false;
    return *continueStatus_;
}

bool Process::continueDebugEvent(ThreadId thread, std::uint32_t status) {
    // Accepted only while report is waiting, only for the thread the event was reported on, and
    // only with one of the two continue statuses. Anything else is refused and the wait goes on.
    if (!waitingForContinue_ || thread != eventThread_ ||
        (status != kDbgContinue && status != kDbgExceptionNotHandled))
        return false;
    continueStatus_ = status;
    return true;
}

// Gives the debugger a descriptor of the module's image. That is the host file when there is one,
// otherwise a memory file filled with the system image's bytes. The result is an empty FileHandle
// when there is no system image or the memory file cannot be made or filled.
FileHandle Process::imageFile(const LoadedModule& module) {
    if (!module.hostPath.empty())
        return FileHandle(::open(module.hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!module.systemImage)
        return FileHandle();
    // A system DLL exists only in memory: it is handed over as an anonymous file.
    const int fd = memfd_create(module.name.c_str(), MFD_CLOEXEC);
    if (fd < 0)
        return FileHandle();
    const auto& bytes = module.systemImage->file;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues from where the last write
    // stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return FileHandle();
        }
        written += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    // The descriptor was rewound just above, so the debugger reads the image from offset 0 rather
    // than from its end.
    return FileHandle(fd);
}

DebugEvent Process::loadDllEvent(const LoadedModule& module) {
    DebugEvent event;
    event.code = DebugEventCode::LoadDll;
    event.processId = processId_;
    event.threadId = current_->id();
    event.loadDll.file = imageFile(module);
    event.loadDll.baseOfDll = module.base;
    event.loadDll.debugInfoFileOffset = module.image->fileHeader().pointerToSymbolTable;
    // Each COFF symbol record is 18 bytes, so, for example, 100 symbols give a size of 1800.
    event.loadDll.debugInfoSize = module.image->fileHeader().numberOfSymbols * 18;
    event.loadDll.imageName = module.imageNamePointer;
    event.loadDll.unicode = 1;
    return event;
}

// Reports the start in this order: process creation with the main thread, then each other live
// thread not yet announced, then a load event for each module other than the executable.
void Process::reportStart() {
    const LoadedModule& executable = *loader_->executable();
    Thread& main = *threads_.front();
    DebugEvent event;
    event.code = DebugEventCode::CreateProcess;
    event.processId = processId_;
    event.threadId = main.id();
    CreateProcessDebugInfo& info = event.createProcessInfo;
    info.file = imageFile(executable);
    info.baseOfImage = executable.base;
    info.debugInfoFileOffset = executable.image->fileHeader().pointerToSymbolTable;
    info.debugInfoSize = executable.image->fileHeader().numberOfSymbols * 18;
    info.threadLocalBase = main.teb();
    info.startAddress = executable.entryPoint;
    info.imageName = executable.imageNamePointer;
    info.unicode = 1;
    // Marked before the report so that the thread loop below skips the main thread.
    main.startNotified = true;
    report(std::move(event));
    for (const auto& thread : threads_) {
        if (thread->startNotified || thread->state == Thread::State::Exited)
            continue;
        thread->startNotified = true;
        DebugEvent created;
        created.code = DebugEventCode::CreateThread;
        created.processId = processId_;
        created.threadId = thread->id();
        created.createThread.threadLocalBase = thread->teb();
        created.createThread.startAddress = thread->startAddress;
        report(std::move(created));
    }
    for (const auto& module : loader_->modules()) {
        if (!module->isExecutable)
            report(loadDllEvent(*module));
    }
}

void Process::attachDebugger(DebugPort* port, bool attachingToRunningProcess) {
    port_ = port;
    // From here on, programs that check the PEB see a debugger, whether or not the start is
    // replayed.
    memory_.poke(peb_ + kPebBeingDebugged, "\1", 1);
    if (!attachingToRunningProcess)
        return;
    // Clearing the marks makes reportStart announce every live thread, including threads that have
    // already run.
    for (const auto& thread : threads_)
        thread->startNotified = false;
    reportStart();
    // As on the platform, the attach ends with a breakpoint in a thread of its own.
    createThread(systemEntry("kernel32.dll", "DbgBreakPoint"), 0, 0x10000, false);
}

void Process::detachDebugger() {
    port_ = nullptr;
}

void Process::outputDebugString(std::uint32_t address, std::uint32_t length) {
    if (!port_)
        return;
    DebugEvent event;
    event.code = DebugEventCode::OutputDebugString;
    event.processId = processId_;
    event.threadId = current_->id();
    event.debugString.debugStringData = address;
    // For example, a length of 70000 is reported as 65535.
    event.debugString.debugStringLength =
        static_cast<std::uint16_t>(std::min(length, kDebugStringLimit));
    report(std::move(event));
}

bool Process::readMemory(std::uint32_t address, void* buffer, std::uint32_t size) {
    return memory_.debugRead(address, buffer, size);
}

bool Process::writeMemory(std::uint32_t address, const void* buffer, std::uint32_t size) {
    return memory_.debugWrite(address, buffer, size);
}

bool Process::threadContext(ThreadId id, Context& context) {
    Thread* thread = findThread(id);
    if (!thread || thread->state == Thread::State::Exited)
        return false;
    // Goes through onThread with the given thread, because cpu_ is one processor whose state is
    // switched between threads.
    onThread(*thread, [&] { cpu_.readContext(context); });
    return true;
}

bool Process::setThreadContext(ThreadId id, const Context& context) {
    Thread* thread = findThread(id);
    if (!thread || thread->state == Thread::State::Exited)
        return false;
    onThread(*thread, [&] { cpu_.writeContext(context); });
    return true;
}

bool Process::protectMemory(std::uint32_t address, std::uint32_t size, std::uint32_t protect,
                            std::uint32_t& oldProtect) {
    return memory_.protect(address, size, protect, oldProtect);
}

bool Process::queryMemory(std::uint32_t address, MemoryBasicInformation& info) {
    return memory_.query(address, info);
}

// Returns the count before the increment. It returns 0xFFFFFFFF for an unknown or exited thread,
// or for a count already at 127. For example, a thread at 0 goes to 1 and 0 is returned.
std::uint32_t Process::suspendThread(ThreadId id) {
    Thread* thread = findThread(id);
    if (!thread || thread->state == Thread::State::Exited ||
        thread->suspendCount >= kMaxSuspendCount)
        return 0xFFFFFFFF;
    return thread->suspendCount++;
}

// Returns the previous count. A count of 0 stays 0 and 0 is returned, so resuming a thread that is
// not suspended changes nothing.
std::uint32_t Process::resumeThread(ThreadId id) {
    Thread* thread = findThread(id);
    if (!thread || thread->state == Thread::State::Exited)
        return 0xFFFFFFFF;
    const std::uint32_t previous = thread->suspendCount;
    if (previous > 0)
        --thread->suspendCount;
    return previous;
}

} // namespace emulator
