/*
 * Builds an emulated process and prepares it to run. The constructor wires the processor's trap
 * handler and a wake eventfd. load() then lays out the GDT page and enters user mode, reserves the
 * PEB and the main TEB, and loads the executable and every system library. It also fills the PEB,
 * copies the command line into guest memory, numbers static TLS, creates the main thread and runs
 * each library's initializer. newThread() gives each thread a TEB, a guarded stack, a TLS block
 * and a snapshot of processor state, and the second thread starts the time-slice ticker. create()
 * constructs and loads in one step and returns null when load() fails.
 */
#include "emulator/core/process.h"

#include "emulator/core/guest_fault.h"

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace emulator {

using namespace platform::debugapi;

namespace {

// Fixed places of the process-wide records, as the platform has them.
constexpr std::uint32_t kSystemPage = 0x7FFE0000; // the GDT, read-only to the program
constexpr std::uint32_t kPebRegion = 0x7FFD0000;
constexpr std::uint32_t kPeb = 0x7FFDF000;
constexpr std::uint32_t kMainTeb = 0x7FFDD000;

// PEB fields.
constexpr std::uint32_t kPebBeingDebugged = 0x02;
constexpr std::uint32_t kPebImageBase = 0x08;
constexpr std::uint32_t kPebNumberOfProcessors = 0x64;
constexpr std::uint32_t kPebOsMajor = 0xA4;
constexpr std::uint32_t kPebOsMinor = 0xA8;
constexpr std::uint32_t kPebOsBuild = 0xAC;
constexpr std::uint32_t kPebPlatformId = 0xB0;

constexpr std::uint32_t kStackGuardPages = 1;

// Rounds up to a whole number of pages using a mask, which relies on the page size being a power
// of two: with 0x1000, 0x1001 becomes 0x2000, 0x1000 stays 0x1000, and 0 stays 0.
std::uint32_t pageRound(std::uint32_t size) {
    return (size + GuestMemory::kPageSize - 1) & ~(GuestMemory::kPageSize - 1);
}

} // namespace

// memory_ is built from cpu_.engine(), so cpu_ must stay declared before memory_. A processId of 0
// in the setup takes the host's own process id.
Process::Process(const ProcessSetup& setup, std::vector<const SystemLibrary*> libraries)
    : memory_(cpu_.engine()), libraries_(std::move(libraries)),
      processId_(setup.processId ? setup.processId : static_cast<ProcessId>(::getpid())),
      commandLine_(setup.commandLine) {
    // Non-blocking so that waitForWork() can drain the counter with a read loop that ends once it
    // is empty; post() writes to it to wake a poll.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    cpu_.setTrapHandler([this] { return serveTrapInPlace(); });
}

// The ticker is stopped and joined first, because it calls cpu_.requestStop() from its own host
// thread. Only then are the per-thread processor states that allocateState() handed out freed.
Process::~Process() {
    stopTicker_ = true;
    if (ticker_.joinable())
        ticker_.join();
    for (const auto& thread : threads_)
        cpu_.freeState(thread->savedState);
    threads_.clear();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

std::unique_ptr<Process> Process::create(const ProcessSetup& setup,
                                         std::vector<const SystemLibrary*> libraries,
                                         std::string& error) {
    // Plain new, because the constructor is private.
    std::unique_ptr<Process> process(new Process(setup, std::move(libraries)));
    if (!process->load(setup, error))
        return nullptr;
    return process;
}

// The order matters. User mode needs the committed GDT page, TEBs point at the PEB, TLS numbering
// needs every module loaded, and library initializers run last, once the main thread exists.
bool Process::load(const ProcessSetup& setup, std::string& error) {
    // The GDT page, then user mode.
    if (!memory_.reserve(kSystemPage, GuestMemory::kPageSize, kMemPrivate, kPageReadOnly) ||
        !memory_.commit(kSystemPage, GuestMemory::kPageSize, kPageReadOnly)) {
        error = "cannot set up the processor";
        return false;
    }
    cpu_.enterUserMode(memory_, kSystemPage);

    // PEB and the main thread's TEB share a reservation at the top of user space.
    memory_.reserve(kPebRegion, 0x10000, kMemPrivate, kPageReadWrite);
    // The main TEB and the PEB are both committed inside the single 64 KB reservation at
    // kPebRegion.
    memory_.commit(kMainTeb, kTebSize, kPageReadWrite);
    memory_.commit(kPeb, GuestMemory::kPageSize, kPageReadWrite);
    peb_ = kPeb;

    loader_ = std::make_unique<Loader>(memory_, libraries_, setup.dllDirectories);
    LoadedModule* executable = loader_->loadExecutable(setup.imagePath, error);
    if (!executable)
        return false;
    // Every system DLL is there, whether the program imports it or not: the process
    // starts in kernel32.
    for (const SystemLibrary* library : libraries_) {
        // Any library that fails to load aborts the whole load, with the loader's message left in
        // error.
        std::vector<LoadedModule*> mapped;
        if (!loader_->loadLibrary(library->name(), mapped, error))
            return false;
    }

    const pe::OptionalHeader& header = executable->image->optionalHeader();
    // The image's stack reserve, rounded to pages and at least 64 KB, replaces the default of 1
    // MB. For example, 0x1800 rounds to 0x2000 and is then raised to 0x10000.
    stackReserve_ = std::max<std::uint32_t>(pageRound(header.sizeOfStackReserve), 0x10000);

    memory_.poke32(peb_ + kPebImageBase, executable->base);
    memory_.poke32(peb_ + kPebNumberOfProcessors, 1);
    memory_.poke32(peb_ + kPebOsMajor, 5);
    memory_.poke32(peb_ + kPebOsMinor, 1);
    memory_.poke32(peb_ + kPebOsBuild, 2600);
    memory_.poke32(peb_ + kPebPlatformId, 2);

    // The command line lives in the process, as GetCommandLineA hands out a pointer.
    const std::uint32_t lineSize = pageRound(static_cast<std::uint32_t>(commandLine_.size()) + 1);
    const auto line = memory_.reserve(0, lineSize, kMemPrivate, kPageReadWrite);
    if (!line || !memory_.commit(*line, lineSize, kPageReadWrite)) {
        error = "no memory for the command line";
        return false;
    }
    memory_.poke(*line, commandLine_.c_str(), static_cast<std::uint32_t>(commandLine_.size() + 1));
    commandLineAddress_ = *line;

    // Static TLS indexes, in load order.
    for (const auto& module : loader_->modules()) {
        if (module->tls) {
            module->tls->index = static_cast<std::uint32_t>(tlsModules_.size());
            tlsModules_.push_back(module->base);
            if (module->tls->indexAddress)
                memory_.poke32(module->tls->indexAddress, module->tls->index);
        }
    }

    if (!createMainThread(error))
        return false;
    for (const SystemLibrary* library : libraries_) {
        if (library->initialize)
            library->initialize(*this, *loader_->find(library->name()));
    }
    return true;
}

Thread* Process::newThread(std::uint32_t stackReserve) {
    std::uint32_t teb;
    if (threads_.empty()) {
        // The first thread takes the fixed TEB already committed next to the PEB; every later
        // thread reserves its own.
        teb = kMainTeb;
    } else {
        const auto reserved = memory_.reserve(0, kTebSize, kMemPrivate, kPageReadWrite);
        if (!reserved || !memory_.commit(*reserved, kTebSize, kPageReadWrite))
            return nullptr;
        teb = *reserved;
    }
    const auto stack = memory_.reserve(0, stackReserve, kMemPrivate, kPageReadWrite);
    if (!stack)
        return nullptr;
    // The whole stack is committed but for a guard at its bottom: a thread that runs
    // past it meets a page that faults as a stack overflow.
    const std::uint32_t guard = kStackGuardPages * GuestMemory::kPageSize;
    // With a 0x100000 reserve and one 0x1000 guard page, 0xFF000 bytes from stack+0x1000 are
    // committed, stackLimit is stack+0x1000 and stackBase is stack+0x100000.
    memory_.commit(*stack + guard, stackReserve - guard, kPageReadWrite);

    // Thread ids step by 4 from the process id: process 100 gives threads 104, 108, and so on.
    const ThreadId id = processId_ + 4 * nextThreadId_++;
    auto thread = std::make_unique<Thread>(id, teb);
    thread->stackAllocation = *stack;
    thread->stackBase = *stack + stackReserve;
    thread->stackLimit = *stack + guard;

    // The end-of-chain value, so the thread starts with an empty exception handler chain.
    memory_.poke32(teb + kTebExceptionList, 0xFFFFFFFF);
    memory_.poke32(teb + kTebStackBase, thread->stackBase);
    memory_.poke32(teb + kTebStackLimit, thread->stackLimit);
    memory_.poke32(teb + kTebSelf, teb);
    memory_.poke32(teb + kTebProcessId, processId_);
    memory_.poke32(teb + kTebThreadId, id);
    memory_.poke32(teb + kTebPeb, peb_);
    setUpTls(*thread);

    // A new thread starts from the processor's state (segments, control words),
    // its registers set by the caller.
    thread->savedState = cpu_.allocateState();
    // Taken after the TEB is filled in; the callers then set the start registers and save the
    // state again.
    cpu_.saveState(thread->savedState);
    threads_.push_back(std::move(thread));
    // The ticker starts when a second thread appears and runs until the process is destroyed, even
    // if threads later end.
    if (threads_.size() == 2)
        startTimeSlices();
    return threads_.back().get();
}

void Process::setUpTls(Thread& thread) {
    if (tlsModules_.empty())
        return;
    // An array of pointers, one block per image with static TLS, each a copy of the
    // image's template followed by zeros.
    std::uint32_t total = static_cast<std::uint32_t>(tlsModules_.size()) * 4;
    for (const auto& module : loader_->modules()) {
        if (module->tls)
            total +=
                ((module->tls->rawEnd - module->tls->rawStart + module->tls->zeroFill) + 7) & ~7u;
    }
    const std::uint32_t size = pageRound(total);
    const auto block = memory_.reserve(0, size, kMemPrivate, kPageReadWrite);
    // If the block cannot be made, the thread goes without one and its TEB's TLS pointer is left
    // unset.
    if (!block || !memory_.commit(*block, size, kPageReadWrite))
        return;
    std::uint32_t data = *block + static_cast<std::uint32_t>(tlsModules_.size()) * 4;
    for (const auto& module : loader_->modules()) {
        if (!module->tls)
            continue;
        const LoadedModule::Tls& tls = *module->tls;
        const std::uint32_t length = tls.rawEnd - tls.rawStart;
        std::vector<std::uint8_t> bytes(length);
        // An unreadable template is replaced by zeros rather than failing the thread.
        if (length && !memory_.debugRead(tls.rawStart, bytes.data(), length))
            bytes.assign(length, 0);
        if (length)
            memory_.poke(data, bytes.data(), length);
        // The pointer slot comes from tls.index, which was assigned in this same module order, so
        // slots and blocks line up.
        memory_.poke32(*block + tls.index * 4, data);
        data += ((length + tls.zeroFill) + 7) & ~7u;
    }
    memory_.poke32(thread.teb() + kTebThreadLocalStorage, *block);
}

bool Process::createMainThread(std::string& error) {
    Thread* thread = newThread(stackReserve_);
    if (!thread) {
        error = "no memory for the main thread's stack";
        return false;
    }
    thread->startAddress = loader_->executable()->entryPoint;
    current_ = thread;
    cpu_.selectTeb(memory_, thread->teb());
    // The thread starts in kernel32's ProcessStart with the program's entry point in EAX and ESP
    // 16 bytes below the stack's top.
    cpu_.set(Register::Esp, thread->stackBase - 16);
    cpu_.set(Register::Ebp, 0);
    cpu_.set(Register::Eax, thread->startAddress);
    cpu_.set(Register::Eip, systemEntry("kernel32.dll", "ProcessStart"));
    // current_ is this thread, so the processor's registers are copied back into its saved state.
    cpu_.saveState(thread->savedState);
    return true;
}

Thread* Process::createThread(std::uint32_t start, std::uint32_t parameter, std::uint32_t stackSize,
                              bool suspended) {
    // A size of 0 takes the process default; any other size is rounded to pages with a 64 KB
    // minimum.
    const std::uint32_t reserve =
        stackSize ? std::max<std::uint32_t>(pageRound(stackSize), 0x10000) : stackReserve_;
    Thread* thread = newThread(reserve);
    if (!thread)
        return nullptr;
    thread->startAddress = start;
    thread->parameter = parameter;
    thread->suspendCount = suspended ? 1 : 0;
    // onThread borrows the processor to set the new thread's registers, then puts back the current
    // thread's, so the caller is undisturbed.
    onThread(*thread, [&] {
        cpu_.resetFloatingPoint();
        cpu_.selectTeb(memory_, thread->teb());
        cpu_.set(Register::Esp, thread->stackBase - 16);
        cpu_.set(Register::Ebp, 0);
        cpu_.set(Register::Eax, start);
        cpu_.set(Register::Ebx, parameter);
        cpu_.set(Register::Eip, systemEntry("kernel32.dll", "ThreadStart"));
    });
    // With a debugger attached, the thread's creation is reported and report() waits until the
    // debugger continues it.
    if (port_) {
        DebugEvent event;
        event.code = DebugEventCode::CreateThread;
        event.processId = processId_;
        event.threadId = thread->id();
        event.createThread.threadLocalBase = thread->teb();
        event.createThread.startAddress = start;
        thread->startNotified = true;
        report(std::move(event));
    }
    return thread;
}

void Process::startTimeSlices() {
    // Every 10 ms the ticker marks the slice as over and, if a run is in progress, stops it so
    // nextRunnable() can rotate. It only touches atomics and requestStop() from its host thread.
    ticker_ = std::thread([this] {
        constexpr auto kSlice = std::chrono::milliseconds(10);
        while (!stopTicker_) {
            std::this_thread::sleep_for(kSlice);
            sliceExpired_ = true;
            if (running_)
                cpu_.requestStop();
        }
    });
}

Thread* Process::findThread(ThreadId id) const {
    for (const auto& thread : threads_) {
        if (thread->id() == id)
            return thread.get();
    }
    return nullptr;
}

} // namespace emulator
