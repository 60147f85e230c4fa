// One emulated program: its memory, processor, loaded images, threads and handles,
// the run loop that executes it, and its side of the debugging interface. Only the
// emulation thread touches it, except post() and kick(), which any thread may call
// to have work done on the emulation thread.
#pragma once

#include "emulator/core/cpu.h"
#include "emulator/core/guest_memory.h"
#include "emulator/core/kernel_object.h"
#include "emulator/core/loader.h"
#include "emulator/core/thread.h"
#include "platform/debugapi/debug_types.h"

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace emulator {

// Where the debug events of a debugged process go (the debugging host).
class DebugPort {
public:
    virtual ~DebugPort() = default;
    virtual void send(platform::debugapi::DebugEvent event) = 0;
};

struct ProcessSetup {
    std::string imagePath;                   // the program's file
    std::string commandLine;                 // the whole command line the program gets
    std::vector<std::string> dllDirectories; // searched after the program's directory
    platform::debugapi::ProcessId processId = 0;
};

class Process {
public:
    // Loads the program. Null with `error` set when it cannot be loaded.
    static std::unique_ptr<Process> create(const ProcessSetup& setup,
                                           std::vector<const SystemLibrary*> libraries,
                                           std::string& error);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Runs the program to its end and returns its exit code.
    std::uint32_t run();

    // --- for host functions
    Cpu& cpu() { return cpu_; }
    GuestMemory& memory() { return memory_; }
    HandleTable& handles() { return handles_; }
    Loader& loader() { return *loader_; }
    Thread& currentThread() { return *current_; }
    platform::debugapi::ProcessId id() const { return processId_; }
    const std::string& commandLine() const { return commandLine_; }
    std::uint32_t commandLineAddress() const { return commandLineAddress_; }
    std::uint32_t peb() const { return peb_; }
    std::uint32_t systemEntry(const std::string& dll, const std::string& name) const {
        return loader_->systemEntry(dll, name);
    }
    bool beingDebugged() const { return port_ != nullptr; }
    std::uint32_t topLevelFilter = 0; // SetUnhandledExceptionFilter
    const std::vector<std::unique_ptr<Thread>>& threads() const { return threads_; }
    Thread* findThread(platform::debugapi::ThreadId id) const;

    // State that a system library keeps per process, made on first use.
    template <typename T> T& extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // Loads a DLL at run time with its entry points; the handle (base) or 0.
    GuestTask loadLibrary(ApiCall& call, std::string name, std::uint32_t& module);
    GuestTask freeLibrary(ApiCall& call, LoadedModule* module);
    // Starts a thread; null when its stack cannot be made.
    Thread* createThread(std::uint32_t start, std::uint32_t parameter, std::uint32_t stackSize,
                         bool suspended);
    // Ends the calling thread: entry points see DLL_THREAD_DETACH first.
    GuestTask exitThread(ApiCall& call, std::uint32_t code);
    // Ends the process in order: entry points see DLL_PROCESS_DETACH, then it stops.
    GuestTask exitProcess(ApiCall& call, std::uint32_t code);
    // Ends the process at once.
    [[noreturn]] void terminate(std::uint32_t code);
    // Raises an exception on the thread whose registers are `context`: first chance
    // to a debugger, then the program's handlers, then the unhandled path.
    GuestTask raise(ApiCall& call, platform::debugapi::ExceptionRecord record,
                    platform::debugapi::Context context);
    // Reports OutputDebugString text to a debugger.
    void outputDebugString(std::uint32_t address, std::uint32_t length);
    // Reports a debug event and, when a debugger is attached, waits for it to
    // continue the event (running its requests meanwhile); gives the continue status.
    std::uint32_t report(platform::debugapi::DebugEvent event);
    // Resumes the host routine whose call into the program has just returned (the
    // CallbackReturn stub).
    void resumeRoutine(Thread& thread);

    // Where messages about the program's end go (the console's standard error).
    std::function<void(const std::string&)> diagnostics;

    // --- the debugger's side; these run on the emulation thread
    void attachDebugger(DebugPort* port, bool attachingToRunningProcess);
    void detachDebugger();
    bool continueDebugEvent(platform::debugapi::ThreadId thread, std::uint32_t status);
    bool readMemory(std::uint32_t address, void* buffer, std::uint32_t size);
    bool writeMemory(std::uint32_t address, const void* buffer, std::uint32_t size);
    bool threadContext(platform::debugapi::ThreadId thread, platform::debugapi::Context& context);
    bool setThreadContext(platform::debugapi::ThreadId thread,
                          const platform::debugapi::Context& context);
    bool protectMemory(std::uint32_t address, std::uint32_t size, std::uint32_t protect,
                       std::uint32_t& oldProtect);
    bool queryMemory(std::uint32_t address, platform::debugapi::MemoryBasicInformation& info);
    // Previous suspend count, or 0xFFFFFFFF for an unknown thread.
    std::uint32_t suspendThread(platform::debugapi::ThreadId thread);
    std::uint32_t resumeThread(platform::debugapi::ThreadId thread);

    // --- any thread
    // Has `work` run on the emulation thread as soon as it can.
    void post(std::function<void()> work);
    // Repeats the request to stop the processor for posted work (a stop asked for in
    // the instant a run begins can be lost).
    void kick();

private:
    Process(const ProcessSetup& setup, std::vector<const SystemLibrary*> libraries);
    bool load(const ProcessSetup& setup, std::string& error);
    bool createMainThread(std::string& error);
    Thread* newThread(std::uint32_t stackReserve);
    void setUpTls(Thread& thread);

    // Run loop.
    void runSlice(Thread& thread);
    void switchTo(Thread& thread);
    Thread* nextRunnable();
    void waitForWork();
    bool runPostedWork();
    void onTrap(Thread& thread, std::uint32_t address, bool stepAfter);
    bool serveTrapInPlace();
    void startRoutine(Thread& thread, std::unique_ptr<HostRoutine> routine);
    void finishCall(Thread& thread, HostRoutine& routine);
    void completeCall(Thread& thread, ApiCall& call);
    void raiseFromCpu(Thread& thread, const platform::debugapi::ExceptionRecord& record);
    void onGuestFault(Thread& thread, ApiCall& call, const struct GuestFault& fault);
    void wakeBlockedThreads();
    void endThread(Thread& thread, std::uint32_t code);
    void finishProcess(std::uint32_t code);

    // Debugging.
    void reportStart();
    platform::debugapi::DebugEvent loadDllEvent(const LoadedModule& module);
    platform::debugapi::FileHandle imageFile(const LoadedModule& module);
    template <typename F> auto onThread(Thread& thread, F work);

    Cpu cpu_;
    GuestMemory memory_;
    HandleTable handles_;
    std::vector<const SystemLibrary*> libraries_;
    std::unique_ptr<Loader> loader_;
    std::vector<std::unique_ptr<Thread>> threads_;
    Thread* current_ = nullptr; // the thread whose registers the processor holds
    platform::debugapi::ProcessId processId_;
    std::uint32_t nextThreadId_ = 1;
    std::string commandLine_;
    std::uint32_t commandLineAddress_ = 0;
    std::uint32_t peb_ = 0;
    std::uint32_t stackReserve_ = 0x100000;
    std::vector<std::uint32_t> tlsModules_; // per static TLS index, the module base
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
    bool exiting_ = false;

    DebugPort* port_ = nullptr;
    bool waitingForContinue_ = false;
    platform::debugapi::ThreadId eventThread_ = 0;
    std::optional<std::uint32_t> continueStatus_;

    std::mutex postMutex_;
    std::deque<std::function<void()>> posted_;
    std::atomic<bool> postPending_{false};
    std::atomic<bool> running_{false};
    int wakeFd_ = -1;
    // What a host call served inside a run threw (the process's end); the run loop
    // rethrows it once the run is over.
    std::exception_ptr deferredError_;

    // With more than one thread, a ticker ends each run after a time slice.
    void startTimeSlices();
    std::thread ticker_;
    std::atomic<bool> sliceExpired_{false};
    std::atomic<bool> stopTicker_{false};
};

template <typename F> auto Process::onThread(Thread& thread, F work) {
    if (&thread == current_)
        return work();
    // Borrows the processor: the current thread's registers are put aside meanwhile.
    cpu_.saveState(current_->savedState);
    cpu_.restoreState(thread.savedState);
    struct Restore {
        Process& process;
        Thread& thread;
        ~Restore() {
            process.cpu_.saveState(thread.savedState);
            process.cpu_.restoreState(process.current_->savedState);
        }
    } restore{*this, thread};
    return work();
}

} // namespace emulator
