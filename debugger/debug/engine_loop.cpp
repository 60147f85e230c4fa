// The debug thread: starts or attaches to the program, waits for its debug
// events, decides for each whether the program stops, and continues it when a
// command says so.
#include "debugger/debug/engine.h"
#include "debugger/debugger_messages.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace scrib::dbg {

using namespace platform::debugapi;

namespace {

// How long the debug thread waits for an event before looking at its requests.
constexpr std::uint32_t kEventWaitMs = 50;
// How long a program gets to leave through its exit path at Stop.
constexpr auto kOrderlyExitTime = std::chrono::milliseconds(1500);
// The most bytes of an OutputDebugString message read from the debuggee for the log.
constexpr std::size_t kDebugStringLimit = 2048;

// Lower-case hexadecimal with no prefix, used for event codes the log has no name for.
std::string hex(std::uint32_t value) {
    return Format("%x", value);
}

} // namespace

void DebugEngine::threadMain(DebugTarget target) {
    // When the process can be neither started nor attached to, the run ends at once; finishRun
    // tells the host with no exit code.
    if (!launch(target)) {
        finishRun(std::nullopt);
        return;
    }
    eventLoop();
}

bool DebugEngine::launch(const DebugTarget& target) {
    bool started = false;
    std::string failure;
    ProcessInformation information;
    // When attaching, information stays empty: the process and thread handles come later from the
    // create-process event (onCreateProcess).
    if (target.attachTo != 0) {
        started = api_.debugActiveProcess(target.attachTo);
        if (!started)
            failure = MessageText(Msg::ImpossibleToAttach);
    } else {
        const std::string commandLine = DebugCommandLine(target.program, target.arguments);
        StartupInfo startup;
        // With no directory given, the program starts in its own directory; for example,
        // "C:\app\prog.exe" starts in "C:\app".
        startup.currentDirectory =
            target.directory.empty() ? std::filesystem::path(target.program).parent_path().string()
                                     : target.directory;
        startup.streams = target.streams;
        startup.newTerminal = target.newTerminal;
        // The process is debugged without its child processes.
        started = api_.createProcess(commandLine, kDebugProcess | kDebugOnlyThisProcess, startup,
                                     information);
        if (!started)
            failure = MessageFormat(Msg::ImpossibleToStart, commandLine,
                                    api_.lastErrorText().substr(0, 100));
    }
    // The process is started without the engine's lock held; only the results are stored under it.
    Lock lock(mutex_);
    if (!started) {
        report(failure);
        return false;
    }
    process_ = information.process;
    processId_ = information.processId;
    mainThread_ = information.thread;
    mainThreadId_ = information.threadId;
    // An attached program's threads are known from its create-process event
    // on; until then there is nothing Break could stop.
    if (target.attachTo == 0)
        state_ = RunState::Running;
    return true;
}

void DebugEngine::eventLoop() {
    // The lock is held except around platform calls that may block and host notes. Each pass
    // looks, in this order, at cancellation, pending notes, an event waiting to be continued, and
    // then a new event.
    Lock lock(mutex_);
    while (!exited_) {
        if (cancelled_) {
            endDebuggee(lock);
            break;
        }
        // Notes are flushed with the lock released, so the host is never called under it. While
        // flushing_ is set, this branch is skipped.
        if (!notes_.empty() && !flushing_) {
            lock.unlock();
            flushNotes();
            lock.lock();
            continue;
        }
        if (atEvent_) {
            if (!continueRequested_) {
                // Waits for a command to ask for the debuggee to continue; after any wake-up the
                // loop starts over and checks cancellation first.
                wake_.wait(lock);
                continue;
            }
            continueRequested_ = false;
            atEvent_ = false;
            // The thread and status are taken under the lock, since commands may change the shared
            // fields once it is released.
            const ThreadId thread = eventThreadId_;
            const std::uint32_t status = continueStatus_;
            lock.unlock();
            // Pending notes reach the host before the debuggee runs again.
            flushNotes();
            api_.continueDebugEvent(processId_, thread, status);
            lock.lock();
            continue;
        }
        lock.unlock();
        flushNotes();
        DebugEvent event;
        // The 50 ms limit means cancellation and new notes are looked at at least that often while
        // the program runs.
        const bool arrived = api_.waitForDebugEvent(event, kEventWaitMs);
        lock.lock();
        if (!arrived)
            continue;
        atEvent_ = true;
        // Each event starts out continued as handled; handlers change this to not-handled for
        // exceptions the program should see.
        continueStatus_ = kDbgContinue;
        eventThreadId_ = event.threadId;
        const auto known = threads_.find(event.threadId);
        // A thread not yet recorded is handled with the main thread's handle.
        eventThread_ = known != threads_.end() ? known->second : mainThread_;
        // A handler returns true to keep the debuggee stopped at this event until a command
        // continues it; false continues it at the next pass.
        if (!handleEvent(lock, event))
            continueRequested_ = true;
    }
    atEvent_ = false;
    // The exit code is copied under the lock; finishRun then runs without it.
    const std::optional<std::uint32_t> code = exitCode_;
    lock.unlock();
    finishRun(code);
}

// Closes the run's handles, resets the per-run state to Idle, and queues the host's ended note,
// sent after the lock is released.
void DebugEngine::finishRun(std::optional<std::uint32_t> exitCode) {
    {
        std::lock_guard lock(mutex_);
        if (process_)
            api_.closeHandle(process_);
        for (const auto& [id, handle] : threads_)
            api_.closeHandle(handle);
        threads_.clear();
        process_ = mainThread_ = eventThread_ = 0;
        // The run's breakpoints and patches went with its process.
        breakpoints_ = BreakpointTable();
        patches_.clear();
        rearm_.clear();
        codeProtected_ = false;
        state_ = RunState::Idle;
        note([exitCode](EngineHost& host) { host.ended(exitCode); });
    }
    flushNotes();
}

bool DebugEngine::handleEvent(Lock& lock, DebugEvent& event) {
    logEvent(event);
    switch (event.code) {
    case DebugEventCode::Exception: {
        const ExceptionRecord& record = event.exception.exceptionRecord;
        // The previous exception address is kept so two exceptions in a row can be compared.
        previousExceptionAddress_ = exceptionAddress_;
        exceptionAddress_ = record.exceptionAddress;
        // First-chance access violations are the program's own business.
        if (record.exceptionCode == kExceptionAccessViolation && event.exception.firstChance &&
            !target_.trapAllExceptions && !codeProtected_) {
            // A step under way is given up; the program's handler decides where execution goes.
            singleStepping_ = false;
            continueStatus_ = kDbgExceptionNotHandled;
            return false;
        }
        return onException(lock, event);
    }
    case DebugEventCode::CreateProcess:
        return onCreateProcess(lock, event);
    case DebugEventCode::CreateThread:
        // The thread's handle is recorded so its later events are handled with its own registers.
        threads_[event.threadId] = event.createThread.thread;
        return false;
    case DebugEventCode::ExitThread:
        // The main thread's handle stays open until finishRun closes it with the others.
        if (event.threadId != mainThreadId_ && threads_.contains(event.threadId)) {
            api_.closeHandle(threads_[event.threadId]);
            threads_.erase(event.threadId);
        }
        return false;
    case DebugEventCode::ExitProcess:
        // The end of any other process is ignored.
        if (event.processId != processId_)
            return false;
        exited_ = true;
        exitCode_ = event.exitProcess.exitCode;
        note([code = event.exitProcess.exitCode](EngineHost& host) {
            host.information(MessageFormat(Msg::Finished, static_cast<int>(code)));
        });
        // Returning true leaves the exit event unanswered; exited_ ends the loop at its next pass.
        return true;
    case DebugEventCode::LoadDll:
        // Loading or unloading an image changes which code lives at an address, so the cached code
        // blocks no longer hold.
        forgetCode();
        onLoadDll(event);
        return false;
    case DebugEventCode::UnloadDll:
        forgetCode();
        return false;
    default:
        return false;
    }
}

void DebugEngine::logEvent(const DebugEvent& event) {
    std::string text;
    switch (event.code) {
    case DebugEventCode::Exception: {
        const ExceptionRecord& record = event.exception.exceptionRecord;
        // Breakpoints and single steps are left out of the log, since stepping raises them at
        // nearly every instruction.
        if (record.exceptionCode == kExceptionBreakpoint ||
            record.exceptionCode == kExceptionSingleStep)
            return;
        text = MessageFormat(Msg::LogException, ExceptionName(record.exceptionCode),
                             record.exceptionAddress) +
               std::string(MessageText(event.exception.firstChance ? Msg::LogFirstChance
                                                                   : Msg::LogSecondChance));
        // For an access violation, the first parameter tells reading, writing or executing, and
        // the second is the faulting address.
        if (record.exceptionCode == kExceptionAccessViolation && record.numberParameters >= 2) {
            const std::uint32_t kind = record.exceptionInformation[0];
            text += MessageFormat(
                Msg::AccessKind,
                std::string(MessageText(kind == kAccessWrite     ? Msg::AccessWriting
                                        : kind == kAccessExecute ? Msg::AccessExecuting
                                                                 : Msg::AccessReading)),
                record.exceptionInformation[1]);
        }
        break;
    }
    case DebugEventCode::CreateThread:
        text = MessageFormat(Msg::LogCreateThread, event.createThread.thread,
                             event.createThread.threadLocalBase, event.createThread.startAddress);
        break;
    case DebugEventCode::CreateProcess: {
        const CreateProcessDebugInfo& info = event.createProcessInfo;
        // A second create-process event comes from another process, and only its handle is logged.
        if (createProcessSeen_) {
            text = MessageFormat(Msg::LogCreateOtherProcess, info.process);
            break;
        }
        text = MessageFormat(
            Msg::LogCreateProcess, info.process, info.thread,
            std::string(MessageText(Msg::LogBaseOfImage)), info.baseOfImage,
            std::string(MessageText(Msg::LogDebugInfoOffset)), info.debugInfoFileOffset,
            std::string(MessageText(Msg::LogDebugInfoSize)), info.debugInfoSize,
            std::string(MessageText(Msg::LogThreadLocalBase)), info.threadLocalBase,
            std::string(MessageText(Msg::LogStartAddress)), info.startAddress,
            std::string(MessageText(Msg::LogImageName)), info.imageName,
            std::string(MessageText(Msg::LogUnicode)), static_cast<int>(info.unicode));
        break;
    }
    case DebugEventCode::ExitThread:
        text = MessageFormat(Msg::LogExitThread, event.threadId,
                             static_cast<int>(event.exitThread.exitCode));
        break;
    case DebugEventCode::ExitProcess:
        text = MessageFormat(Msg::LogExitProcess, static_cast<int>(event.exitProcess.exitCode));
        break;
    case DebugEventCode::UnloadDll:
        text = MessageFormat(Msg::LogUnloadDll, event.unloadDll.baseOfDll);
        break;
    case DebugEventCode::OutputDebugString: {
        const OutputDebugStringInfo& info = event.debugString;
        // The length is capped at kDebugStringLimit. Trailing NULs and line ends are trimmed; for
        // example, "hello\r\n\0" of length 8 logs as "hello". An unreadable message logs as empty.
        std::string value(std::min<std::size_t>(info.debugStringLength, kDebugStringLimit), '\0');
        if (!value.empty() && !readMemory(info.debugStringData, value.data(), value.size()))
            value.clear();
        while (!value.empty() &&
               (value.back() == '\0' || value.back() == '\n' || value.back() == '\r'))
            value.pop_back();
        text = std::string(MessageText(Msg::LogDebugString)) + "\n + \"" + value + "\"";
        // Messages from the loader that start with "LDR:" are also shown to the user.
        if (value.starts_with("LDR:"))
            report(value);
        break;
    }
    case DebugEventCode::Rip:
        text = std::string(MessageText(Msg::LogRip)) +
               MessageFormat(Msg::LogRipDetail, std::string(MessageText(Msg::LogRipError)),
                             static_cast<int>(event.ripInfo.error),
                             std::string(MessageText(Msg::LogRipType)),
                             static_cast<int>(event.ripInfo.type));
        break;
    case DebugEventCode::LoadDll:
        return; // logged once its symbols are read
    default:
        text = std::string(MessageText(Msg::LogUnknownEvent)) +
               hex(static_cast<std::uint32_t>(event.code)) + "]";
        break;
    }
    // Each logged line goes into the engine's own log and to the host.
    log_.append(text);
    note([text](EngineHost& host) { host.logged(text); });
}

namespace {

// The name of a loaded image: through the pointer the event gives, in the
// debuggee, to its name in UTF-16 or in bytes.
std::string imageName(std::uint32_t pointer, bool unicode,
                      const std::function<bool(std::uint32_t, void*, std::size_t)>& read) {
    // The event gives the address of a pointer in the debuggee, and that pointer gives the name. A
    // zero at either level, or a failed read, gives an empty name.
    std::uint32_t address = 0;
    if (pointer == 0 || !read(pointer, &address, 4) || address == 0)
        return {};
    std::string name;
    // At most 260 characters. A one-byte read fills only the low byte of a unit that starts at
    // zero each time. A UTF-16 unit of 0x00E9 is kept as one char; 0x4E2D becomes '?'.
    for (std::uint32_t at = address; name.size() < 260; at += unicode ? 2 : 1) {
        std::uint16_t unit = 0;
        if (!read(at, &unit, unicode ? 2 : 1) || unit == 0)
            break;
        name.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return name;
}

} // namespace

// The DLL's debug tables are read through info_; the log shows its name and base, and the host
// hears of new modules only when the DLL added some.
void DebugEngine::onLoadDll(DebugEvent& event) {
    const LoadDllDebugInfo& dll = event.loadDll;
    const std::string name = imageName(dll.imageName, dll.unicode != 0,
                                       [this](std::uint32_t at, void* buffer, std::size_t size) {
                                           return readMemory(at, buffer, size);
                                       });
    const int modules = info_->readDll(dll.file.get(), dll.baseOfDll, name);
    std::string text = std::string(MessageText(Msg::LogLoadDll)) +
                       (name.empty() ? std::string(MessageText(Msg::LogNoDllName)) : name) +
                       MessageFormat(Msg::LogDllBase, dll.baseOfDll);
    if (modules != 0)
        text += MessageFormat(Msg::LogDllSymbols, modules);
    log_.append(text);
    note([text](EngineHost& host) { host.logged(text); });
    if (modules != 0)
        note([](EngineHost& host) { host.modulesChanged(); });
}

bool DebugEngine::onCreateProcess(Lock& lock, DebugEvent& event) {
    CreateProcessDebugInfo& info = event.createProcessInfo;
    // A second create-process event is not the program's; the next breakpoint found at no known
    // address is then let pass once.
    if (createProcessSeen_) {
        ignoreNextUnknownBreakpoint_ = true;
        return false;
    }
    createProcessSeen_ = true;
    startAddress_ = info.startAddress;
    // When attaching, the handles come from this event, and every exception is trapped from here
    // on.
    if (target_.attachTo != 0) {
        process_ = info.process;
        processId_ = event.processId;
        target_.trapAllExceptions = true;
    }
    // A thread handle from the event wins over the one from launch.
    mainThread_ = info.thread ? info.thread : mainThread_;
    mainThreadId_ = event.threadId;
    threads_[mainThreadId_] = mainThread_;
    eventThread_ = mainThread_;
    if (target_.attachTo != 0)
        state_ = RunState::Running;
    if (readContext()) {
        // For a started program, ESP at its first event is taken as the top of the stack.
        stackTop_ = context_.esp;
        // Attached to a running program, ESP is somewhere down its stack: the
        // top is the end of the stack's region.
        platform::debugapi::MemoryBasicInformation region;
        // For example, a region at 0x120000 of size 0x10000 with ESP 0x12F000 gives a stack top of
        // 0x130000.
        if (target_.attachTo != 0 && api_.virtualQueryEx(process_, context_.esp, region) != 0 &&
            region.baseAddress + region.regionSize > context_.esp)
            stackTop_ = region.baseAddress + region.regionSize;
    }

    std::string fileName = target_.program;
    // When attaching there is no program path, so the image's name is read from the debuggee.
    if (fileName.empty())
        fileName = imageName(info.imageName, info.unicode != 0,
                             [this](std::uint32_t at, void* buffer, std::size_t size) {
                                 return readMemory(at, buffer, size);
                             });
    const ReadResult read =
        info_->readExecutable(info.file.get(), info.baseOfImage, fileName, target_.attachTo != 0);
    for (const std::string& warning : read.warnings)
        report(warning);
    // An attached program with debug tables needs no entry point and no source file: it runs on
    // until a command or breakpoint stops it.
    if (read.ok && target_.attachTo != 0) {
        note([](EngineHost& host) { host.modulesChanged(); });
        return false;
    }
    std::string message = read.message;
    if (read.ok)
        entry_ = info_->findEntryPoint(message);
    if (!entry_) {
        // The program runs without source display, from a stop at its entry point.
        noDebugInformation_ = true;
        if (!message.empty())
            report(message);
        // Only a program the engine started gets a breakpoint at its start address; one that
        // cannot be armed is removed.
        if (target_.attachTo == 0) {
            Breakpoint& entry =
                breakpoints_.add({0, 0, startAddress_, 0, -1, kBreakAtAddress, false, 0});
            if (!arm(entry))
                breakpoints_.remove(entry);
        }
        return false;
    }
    note([](EngineHost& host) { host.modulesChanged(); });
    const SourcePlace mainPlace = info_->lineFromAddress(entry_->mainAddress);
    ModuleEntry* module = info_->module(mainPlace.module ? mainPlace.module : entry_->module);
    // Without a module or a source file for main, the run goes on without source display.
    if (!module || mainPlace.file < 0) {
        noSourceDisplay_ = true;
        return false;
    }
    module->currentFile = mainPlace.file;
    const std::string source = module->files[static_cast<std::size_t>(mainPlace.file)].name;
    // The lock is released while the host looks for the file, and cancelled_ lets Stop end the
    // search.
    state_ = RunState::Stopped; // the program waits while the host looks for its source
    lock.unlock();
    flushNotes();
    const bool opened = host_.openSourceFile(source, cancelled_);
    lock.lock();
    state_ = RunState::Running;
    // A cancelled search is not reported as a missing source.
    if (!opened && !cancelled_) {
        noSourceDisplay_ = true;
        report(MessageFormat(Msg::NoSourceDisplay, module->name));
    }
    return false;
}

bool DebugEngine::onException(Lock& lock, const DebugEvent& event) {
    const ExceptionRecord& record = event.exception.exceptionRecord;
    switch (record.exceptionCode) {
    case kExceptionBreakpoint:
        return onBreakpoint(lock, record.exceptionAddress);
    case kExceptionSingleStep:
        return onSingleStep();
    case kExceptionAccessViolation:
        // The unsigned subtraction tests base <= address < base + size in one comparison. For
        // example, with base 0x401000 and size 0x5000, 0x402000 gives 0x1000 and is inside, while
        // 0x400FFF wraps to 0xFFFFFFFF and is outside.
        if (codeProtected_ && record.numberParameters >= 2 &&
            record.exceptionInformation[1] - protectedBase_ < protectedSize_)
            return onProtectedCode();
        // Any other access violation ends the protection first, so the program's own handlers run
        // on normal pages.
        unprotectCode();
        // A first-chance violation goes to the program unless all exceptions are trapped.
        if (event.exception.firstChance && !target_.trapAllExceptions) {
            continueStatus_ = kDbgExceptionNotHandled;
            return false;
        }
        return onOtherException(event.exception);
    default:
        return onOtherException(event.exception);
    }
}

bool DebugEngine::onLoaderBreakpoint(Lock& lock) {
    // The first breakpoint of a run is taken as the loader's. Import thunks are resolved now that
    // the program's images are mapped.
    loaderBreakpoint_ = 1;
    info_->resolveImportThunks([this](std::uint32_t at, void* buffer, std::size_t size) {
        return readMemory(at, buffer, size);
    });
    // An attached program, or one without debug tables, gets no saved breakpoints here.
    if (target_.attachTo != 0 || noDebugInformation_)
        return false;
    state_ = RunState::Stopped; // the saved breakpoints go in while the program waits
    lock.unlock();
    flushNotes();
    host_.reapplyBreakpoints(*this, cancelled_);
    lock.lock();
    state_ = RunState::Running;
    // main gets a breakpoint only when the host's saved breakpoints added none of the user's own.
    const bool userBreakpoints = std::ranges::any_of(
        breakpoints_.all(), [](const Breakpoint& b) { return (b.flags & kBreakUser) != 0; });
    if (!userBreakpoints && entry_ && !noSourceDisplay_)
        placeMainBreakpoint(*entry_);
    return false;
}

bool DebugEngine::onBreakpoint(Lock& lock, std::uint32_t address) {
    // From the second breakpoint on, loaderBreakpoint_ stays 2.
    if (loaderBreakpoint_ == 0)
        return onLoaderBreakpoint(lock);
    loaderBreakpoint_ = 2;
    // When the registers cannot be read, the debuggee stays stopped.
    if (!readContext())
        return true;
    std::vector<Breakpoint*> here;
    for (Breakpoint& breakpoint : breakpoints_.all()) {
        if (breakpoint.address == address && breakpoint.armed)
            here.push_back(&breakpoint);
    }
    if (here.empty()) {
        // A breakpoint at an unknown address is let through just once after a second process was
        // seen.
        if (ignoreNextUnknownBreakpoint_) {
            ignoreNextUnknownBreakpoint_ = false;
            return false;
        }
        // An INT3 of the program's own: stop after it.
        std::string text = MessageFormat(Msg::BreakpointFoundInCode, address);
        // The stop message names the module or DLL the INT3 lies in, when one is known.
        if (const int module = info_->moduleFromAddress(address))
            text += MessageFormat(Msg::BreakpointInModule, module, info_->module(module)->name);
        else if (const DllRecord* dll = info_->dllFromAddress(address))
            text += MessageFormat(Msg::BreakpointInDll, dll->fileName);
        log_.append(text);
        note([text](EngineHost& host) {
            host.logged(text);
            host.information(text);
        });
        makeCurrent(address);
        findFunctionOnStack(StopReason::CodeBreakpoint);
        return true;
    }

    // Which of the breakpoints here count: a user's always; a step's only in
    // its own frame.
    const auto counts = [&](const Breakpoint& b) {
        // For example, a step out with frame 0x12FF80 counts only where EBP is 0x12FF80. A return
        // breakpoint with frame 0x12FF00 is passed over when a deeper recursive call reaches it
        // with ESP 0x12FE00.
        if (!(b.flags & kBreakTemporary) || b.frame == 0)
            return true;
        if (b.flags & kBreakStepOut)
            return context_.ebp == b.frame;
        if (b.flags & kBreakReturn)
            return context_.esp >= b.frame;
        return true;
    };
    Breakpoint* user = nullptr;
    Breakpoint* fired = nullptr;
    // All breakpoints here are disarmed. The first one that is not temporary becomes user, and the
    // first temporary one that counts becomes fired.
    for (Breakpoint* breakpoint : here) {
        disarm(*breakpoint);
        if (!(breakpoint->flags & kBreakTemporary))
            user = user ? user : breakpoint;
        else if (counts(*breakpoint) && !fired)
            fired = breakpoint;
    }
    std::uint32_t flags = fired ? fired->flags : 0;
    const LineNumber line = user ? user->line : fired ? fired->line : 0;
    // Only the fired breakpoint is removed; the others go back in after the next single step.
    for (Breakpoint* breakpoint : here) {
        if (breakpoint == fired)
            removeBreakpoint(*breakpoint);
        else
            rearm_.push_back(breakpoint);
    }
    // EIP is set back to the address of the 0xCC, so the program's own instruction, now restored,
    // runs next.
    context_.eip = address;
    if (!writeControl())
        report(std::string(MessageText(Msg::ImpossibleToRestartDebuggee)));

    if (user) {
        // A user's breakpoint ends whatever command was running.
        makeCurrent(address);
        if (user->flags & kBreakUser)
            stopAt(StopReason::Breakpoint, {info_->moduleFromAddress(address), user->file, line});
        else
            stopAt(StopReason::Entry, {});
        return true;
    }
    // No breakpoint here counted: one step is taken just to put them back, and the program runs
    // on.
    if (!fired) {
        rearmOnly_ = true;
        setTrap(true);
        return false;
    }
    // The step out has reached its caller's frame: stepping goes on as a step over until the line
    // rule stops it.
    if (flags & kBreakStepOut) {
        singleStepping_ = true;
        stepOver_ = true;
        setTrap(true);
        return false;
    }
    if (flags & kBreakReturn) {
        // At most kMaxCapturedReturns values are kept per command.
        if (returns_.size() < kMaxCapturedReturns) {
            // A direct call (E8 and its displacement) names the function.
            const std::vector<std::uint8_t> call = readCode(address - 5, 5);
            std::uint32_t displacement = 0;
            if (call.size() == 5)
                std::memcpy(&displacement, call.data() + 1, 4);
            const std::uint32_t called =
                call.size() == 5 && call[0] == 0xE8 ? address + displacement : 0;
            returns_.push_back({context_.eax, called});
        }
        const Step step = steppingRule(address);
        if (step == Step::Stop)
            return true;
        setTrap(step == Step::Again);
        return false;
    }
    // Any other temporary breakpoint, such as run to cursor, stops at its recorded line, or else
    // at the line of the address.
    makeCurrent(address);
    const SourcePlace place = info_->lineFromAddress(address);
    stopAt(StopReason::Step, {place.module, place.file, line ? line : place.line});
    return true;
}

bool DebugEngine::onSingleStep() {
    // Breakpoints lifted for the last step are armed again before anything else, even when this
    // step was not the engine's.
    for (Breakpoint* breakpoint : rearm_)
        arm(*breakpoint);
    rearm_.clear();
    if (!readContext())
        return true;
    if (rearmOnly_) {
        rearmOnly_ = false;
        // A step taken only to re-arm ends here, unless a stepping command has already set the
        // trap again.
        if (!singleStepping_ || (context_.eFlags & kTrapFlag) == 0) {
            setTrap(false);
            return false;
        }
    }
    // A step into a DLL call is followed now that the call has been made; when it is, the program
    // runs free until its protected code is touched.
    if (followPending_) {
        followPending_ = false;
        if (followIntoDll()) {
            singleStepping_ = false;
            setTrap(false);
            return false;
        }
    }
    // A single step the engine did not ask for clears the trap, and the program goes on.
    if (!singleStepping_) {
        setTrap(false);
        return false;
    }
    const Step step = steppingRule(context_.eip);
    if (step == Step::Stop)
        return true;
    setTrap(step == Step::Again);
    return false;
}

// The first instruction fetched from the program's protected code after a step
// into a DLL: the program is back (a return, or a call-back).
bool DebugEngine::onProtectedCode() {
    // Protection ends before the registers are read, so the program's code runs normally again and
    // stepping goes on from where it returned.
    unprotectCode();
    if (!readContext())
        return true;
    singleStepping_ = true;
    makeCurrent(context_.eip);
    const Step step = steppingRule(context_.eip);
    if (step == Step::Stop)
        return true;
    setTrap(step == Step::Again);
    return false;
}

bool DebugEngine::onOtherException(const ExceptionDebugInfo& exception) {
    readContext();
    // The registers at the exception are kept apart from context_, which later stops may
    // overwrite.
    exceptionContext_ = context_;
    unprotectCode();
    // Going on passes the exception to the program's handlers, or, at the
    // second chance, ends the program: re-running the instruction would only
    // raise it again.
    continueStatus_ = kDbgExceptionNotHandled;
    // The last log line is this exception's text, since handleEvent logged the event before it got
    // here.
    const std::vector<std::string> lines = log_.lines();
    const std::string text = lines.empty() ? std::string() : lines.back();
    (void)exception;
    makeCurrent(context_.eip);
    // In a function without lines, or one known only from COFF symbols, the stop moves up the
    // stack to code with source.
    if (!currentFunction_ || currentFunction_->fromCoff || !info_->lineFromAddress(context_.eip))
        findFunctionOnStack(StopReason::Exception, text);
    else
        stopAt(StopReason::Exception, info_->lineFromAddress(context_.eip), text);
    return true;
}

void DebugEngine::endDebuggee(Lock& lock) {
    // Nothing to do once the program has exited or was never started.
    if (exited_ || !process_)
        return;
    const bool wasSuspended = suspendedByBreak_;
    // A program running freely is suspended first; if that fails, it is terminated.
    const bool running = !atEvent_ && !suspendedByBreak_;
    if (running && api_.suspendThread(mainThread_) == kSuspendFailed) {
        api_.terminateProcess(process_, 0);
    }
    suspendedByBreak_ = false;
    unprotectCode();
    // Every patch is removed so the exit path hits no breakpoint of the engine.
    for (Breakpoint& breakpoint : breakpoints_.all())
        disarm(breakpoint);
    rearm_.clear();

    // An orderly exit: the program's own exit path, so its output is flushed.
    std::optional<std::uint32_t> exit;
    // The exit address is found in this order: the ExitProcess import of kernel32.dll (thunk
    // first), then symbols by name, then COFF symbols by the same names.
    for (const ImportEntry& entry : info_->imports()) {
        if (strcasecmp(entry.dll.c_str(), "kernel32.dll") == 0 && entry.function == "ExitProcess") {
            exit = entry.thunk ? entry.thunk : entry.target;
            break;
        }
    }
    static constexpr const char* kExits[] = {"_exit", "exit", "_ExitProcess@4", "ExitProcess",
                                             "_cexit"};
    for (const char* name : kExits) {
        if (exit && *exit)
            break;
        if (const SymbolEntry* symbol = info_->findSymbol(name))
            exit = symbol->address;
    }
    for (const char* name : kExits) {
        if (exit && *exit)
            break;
        exit = info_->coffSymbolAddress(name);
    }
    Context control{};
    control.contextFlags = kContextControl;
    bool redirected = false;
    // The main thread is sent to the exit address with the trap flag cleared, so it is not
    // stepped.
    if (exit && *exit && api_.getThreadContext(mainThread_, control)) {
        control.eip = *exit;
        control.eFlags &= ~kTrapFlag;
        redirected = api_.setThreadContext(mainThread_, control);
    }
    // Without an exit address or a successful redirect, the process is terminated at once.
    if (!redirected)
        api_.terminateProcess(process_, 0);
    if (running || wasSuspended) {
        std::uint32_t previous = 0;
        // ResumeThread returns the count before the call, so the loop stops when that count was 1
        // or less. For example, a count of 2 needs two calls. It is capped at 100 calls.
        for (int calls = 0; calls < 100; ++calls) {
            previous = api_.resumeThread(mainThread_);
            if (previous == kSuspendFailed || previous <= 1)
                break;
        }
    }
    const ThreadId thread = eventThreadId_;
    const bool continueEvent = atEvent_;
    atEvent_ = false;
    lock.unlock();
    // A pending event is answered first, or the program could not run its exit path.
    if (continueEvent)
        api_.continueDebugEvent(processId_, thread, kDbgContinue);
    // Events until the end; the exit path gets its time, then the process is ended.
    const auto deadline = std::chrono::steady_clock::now() + kOrderlyExitTime;
    bool terminated = !redirected;
    for (;;) {
        DebugEvent event;
        if (!api_.waitForDebugEvent(event, kEventWaitMs)) {
            // The exit path gets 1.5 s before the process is terminated, and then another 1.5 s
            // for its exit event before the loop gives up.
            if (!terminated && std::chrono::steady_clock::now() > deadline) {
                api_.terminateProcess(process_, 0);
                terminated = true;
            } else if (terminated &&
                       std::chrono::steady_clock::now() > deadline + kOrderlyExitTime) {
                break;
            }
            continue;
        }
        if (event.code == DebugEventCode::ExitProcess && event.processId == processId_)
            break;
        // Exceptions go to the program's handlers (at the second chance this ends it); breakpoints
        // and single steps are just continued.
        const bool exception =
            event.code == DebugEventCode::Exception &&
            event.exception.exceptionRecord.exceptionCode != kExceptionBreakpoint &&
            event.exception.exceptionRecord.exceptionCode != kExceptionSingleStep;
        api_.continueDebugEvent(event.processId, event.threadId,
                                exception ? kDbgExceptionNotHandled : kDbgContinue);
    }
    lock.lock();
    // exited_ ends eventLoop, which then reports the end through finishRun.
    exited_ = true;
}

} // namespace scrib::dbg
