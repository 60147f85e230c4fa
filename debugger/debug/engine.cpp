// The engine's commands: they run on the caller's thread while the debuggee
// is stopped, and wake the debug thread to continue it.
#include "debugger/debug/engine.h"

#include "debugger/debug/page_cache.h"
#include "debugger/debug/stack_walk.h"
#include "debugger/debugger_messages.h"

#include <algorithm>
#include <filesystem>

namespace scrib::dbg {

using namespace platform::debugapi;

// The program is quoted only when it contains a space or tab, and arguments follow after one
// space: "my prog.exe" with "-v" gives "\"my prog.exe\" -v"; empty arguments add nothing.
std::string DebugCommandLine(const std::string& program, const std::string& arguments) {
    const bool quote = program.find_first_of(" \t") != std::string::npos;
    std::string line = quote ? "\"" + program + "\"" : program;
    if (!arguments.empty())
        line += " " + arguments;
    return line;
}

// patches_ reads and writes code bytes through this engine's readByte and writeByte, so arming a
// breakpoint uses the engine's own memory access.
DebugEngine::DebugEngine(DebugApi& api, EngineHost& host)
    : api_(api), host_(host), patches_({[this](std::uint32_t address) { return readByte(address); },
                                        [this](std::uint32_t address, std::uint8_t value) {
                                            return writeByte(address, value);
                                        }}) {}

DebugEngine::~DebugEngine() {
    stop();
}

// Ends a command: the engine's lock is released, then its notes are delivered.
template <typename Result> Result DebugEngine::finish(Lock& lock, Result result) {
    // The unlock must come first: flushNotes takes mutex_ itself, and host callbacks run without
    // it so they may call back into the engine.
    lock.unlock();
    flushNotes();
    return result;
}

bool DebugEngine::start(const DebugTarget& target) {
    {
        Lock lock(mutex_);
        // Only an idle engine starts; any other state, Ending included, refuses.
        if (state_ != RunState::Idle)
            return false;
        if (thread_.joinable())
            thread_.join(); // the previous run's thread has ended
        cancelled_ = false;
        continueRequested_ = atEvent_ = suspendedByBreak_ = false;
        target_ = target;
        // Every per-run field is reset under the lock before the thread exists, so the new thread
        // never sees the previous run's breakpoints, patches, threads or stop.
        info_ = std::make_unique<DebugInfo>();
        breakpoints_ = BreakpointTable();
        patches_.clear();
        log_.clear();
        threads_.clear();
        process_ = mainThread_ = eventThread_ = 0;
        processId_ = mainThreadId_ = eventThreadId_ = 0;
        stackTop_ = startAddress_ = 0;
        loaderBreakpoint_ = 0;
        createProcessSeen_ = exited_ = false;
        exitCode_.reset();
        noDebugInformation_ = noSourceDisplay_ = ignoreNextUnknownBreakpoint_ = false;
        entry_.reset();
        singleStepping_ = stepInto_ = stepOver_ = followPending_ = rearmOnly_ = false;
        rearm_.clear();
        currentFunction_ = nullptr;
        currentLine_ = 0;
        returns_.clear();
        lastStop_.reset();
        codeProtected_ = false;
        forgetCode();
        // Starting is set before the thread is created, so a second start in the meantime is
        // refused.
        state_ = RunState::Starting;
        try {
            // std::thread copies target, so the thread keeps its own copy whatever the caller
            // later does with its argument.
            thread_ = std::thread(&DebugEngine::threadMain, this, target);
        } catch (const std::system_error& error) {
            state_ = RunState::Idle;
            report(MessageFormat(Msg::ErrorInSource, error.code().value(), "dbgintf", __LINE__));
            return finish(lock, false);
        }
    }
    return true;
}

RunState DebugEngine::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool DebugEngine::active() const {
    return state() != RunState::Idle;
}

bool DebugEngine::stopped() const {
    const RunState now = state();
    return now == RunState::Stopped || now == RunState::Suspended;
}

void DebugEngine::note(std::function<void(EngineHost&)> note) {
    // Takes no lock of its own: it is called with mutex_ held, the same lock under which
    // flushNotes swaps the queue.
    notes_.push_back(std::move(note));
}

// Delivers the notes in the order they were made, from whichever thread made
// them; a note made while the host handles another is delivered after it.
void DebugEngine::flushNotes() {
    for (;;) {
        std::vector<std::function<void(EngineHost&)>> batch;
        {
            std::lock_guard lock(mutex_);
            // Only one thread delivers at a time; another caller returns here and its notes go out
            // in this loop's next batch.
            if (flushing_ || notes_.empty())
                return;
            flushing_ = true;
            batch.swap(notes_);
        }
        // Delivered without the lock, so a host callback may run an engine command, whose own
        // flush then returns at once.
        for (auto& deliver : batch)
            deliver(host_);
        std::lock_guard lock(mutex_);
        flushing_ = false;
    }
}

void DebugEngine::report(const std::string& text) {
    note([text](EngineHost& host) { host.error(text); });
}

void DebugEngine::reportCallFailed(const char* call) {
    report(MessageFormat(Msg::CallFailed, call, static_cast<int>(api_.lastError())));
}

bool DebugEngine::refuseUnlessStopped(Lock&) {
    // Returns true to refuse. An idle engine refuses silently; a running or starting one also
    // tells the host the program is running.
    if (state_ == RunState::Stopped || state_ == RunState::Suspended)
        return false;
    if (state_ != RunState::Idle)
        note(
            [](EngineHost& host) { host.status(std::string(MessageText(Msg::ProgramIsRunning))); });
    return true;
}

// Lets the debuggee go on: the main thread released from a Break, the event
// continued. A breakpoint lifted for its instruction is put back after one
// single step.
void DebugEngine::resume(Lock&) {
    // Breakpoints lifted for the instruction at EIP are put back after one single step, marked by
    // rearmOnly_ as taken only for that; when the trap flag is already on, no extra step is asked
    // for.
    if (!rearm_.empty() && !(context_.eFlags & kTrapFlag)) {
        rearmOnly_ = true;
        setTrap(true);
    }
    if (suspendedByBreak_) {
        suspendedByBreak_ = false;
        int calls = 0;
        std::uint32_t previous = 0;
        do {
            previous = api_.resumeThread(mainThread_);
        } while (previous != kSuspendFailed && previous > 1 && ++calls < 100);
        if (previous == kSuspendFailed || previous > 1) {
            report(std::string(MessageText(Msg::UnableToRestartProgram)));
            // On failure the engine stays Suspended and still owes the resume, so the next
            // command's resume tries again.
            suspendedByBreak_ = true;
            return;
        }
    }
    state_ = RunState::Running;
    // The debug thread is told to continue only while it waits at an event; otherwise releasing
    // the main thread above is all that is done.
    if (atEvent_) {
        continueRequested_ = true;
        wake_.notify_all();
    }
    note([](EngineHost& host) { host.resumed(); });
}

bool DebugEngine::go() {
    Lock lock(mutex_);
    if (refuseUnlessStopped(lock)) {
        return finish(lock, false);
    }
    // Run freely: stepping ends, temporary breakpoints go, and the breakpoint at EIP is lifted so
    // its instruction executes instead of trapping again.
    clearCapturedReturns();
    singleStepping_ = stepInto_ = stepOver_ = false;
    dropTemporaryBreakpoints();
    liftBreakpointAtEip();
    resume(lock);
    return finish(lock, true);
}

bool DebugEngine::stepIn() {
    return step(true);
}

bool DebugEngine::stepOver() {
    return step(false);
}

bool DebugEngine::step(bool into) {
    Lock lock(mutex_);
    if (refuseUnlessStopped(lock)) {
        return finish(lock, false);
    }
    clearCapturedReturns();
    dropTemporaryBreakpoints();
    stepStart_ = context_.eip;
    singleStepping_ = true;
    stepInto_ = into;
    stepOver_ = !into;
    liftBreakpointAtEip();
    if (!currentFunction_)
        makeCurrent(context_.eip);
    // The trap flag is set for single stepping unless callRule() answers Step::Run, in which case
    // the debuggee runs without single steps.
    setTrap(callRule() != Step::Run);
    resume(lock);
    return finish(lock, true);
}

bool DebugEngine::stepOut() {
    Lock lock(mutex_);
    if (refuseUnlessStopped(lock)) {
        return finish(lock, false);
    }
    // Stepping out needs the current function's line table; without one the command fails.
    if (!currentFunction_ || info_->lineSlice(*currentFunction_).empty())
        return false;
    clearCapturedReturns();
    dropTemporaryBreakpoints();
    const LineSlice& slice = currentFunction_->slice;
    const std::uint32_t last = slice.addresses.back();
    // The slice's last address is taken as the start of the epilogue, where the step-out
    // breakpoint goes.
    if (context_.eip >= last) {
        // In the epilogue already: single steps take it back to the caller.
        singleStepping_ = stepOver_ = true;
        stepInto_ = false;
        liftBreakpointAtEip();
        setTrap(true);
        resume(lock);
        return finish(lock, true);
    }
    // The frame of this call: the epilogue runs with its EBP (unknown in the prologue).
    const std::uint32_t frame = context_.eip >= currentFunction_->debugStart ? context_.ebp : 0;
    // A user breakpoint already at that address is reused by adding kBreakStepOut, so none is
    // duplicated and it stays the user's; otherwise a temporary one carries the frame.
    if (Breakpoint* existing = breakpoints_.at(last, kBreakUser)) {
        existing->flags |= kBreakStepOut;
    } else if (!temporaryAt(last, kBreakTemporary | kBreakStepOut, slice.lines.back(), frame)) {
        report(std::string(MessageText(Msg::ImpossibleToEstablishTheBreakpoint)));
        return finish(lock, false);
    }
    singleStepping_ = stepInto_ = false;
    stepOver_ = true;
    liftBreakpointAtEip();
    setTrap(false);
    resume(lock);
    return finish(lock, true);
}

bool DebugEngine::runToCursor(const std::string& file, LineNumber line) {
    Lock lock(mutex_);
    clearCapturedReturns();
    if (refuseUnlessStopped(lock)) {
        return finish(lock, false);
    }
    // The breakpoint takes the line that addressFromLine gives back with the address.
    const auto place = info_->fileFromName(file);
    const auto target =
        place ? info_->addressFromLine(place->module, place->file, line) : std::nullopt;
    if (!target) {
        report(std::string(MessageText(Msg::ImpossibleToEstablishTheBreakpoint)));
        return finish(lock, false);
    }
    if (target->address == context_.eip)
        return true;
    dropTemporaryBreakpoints();
    // A temporary breakpoint: removed when hit, or by the next command's dropTemporaryBreakpoints.
    if (!temporaryAt(target->address, kBreakTemporary, target->line)) {
        report(std::string(MessageText(Msg::ImpossibleToEstablishTheBreakpoint)));
        return finish(lock, false);
    }
    singleStepping_ = stepInto_ = stepOver_ = false;
    liftBreakpointAtEip();
    setTrap(false);
    resume(lock);
    return finish(lock, true);
}

LineNumber DebugEngine::setNextStatement(const std::string& file, LineNumber line) {
    Lock lock(mutex_);
    if (refuseUnlessStopped(lock)) {
        return finish(lock, 0);
    }
    const LineSlice* slice = currentFunction_ ? &info_->lineSlice(*currentFunction_) : nullptr;
    const auto place = info_->fileFromName(file);
    const bool sameFile = slice && !slice->empty() && place &&
                          place->module == currentFunction_->module && place->file == slice->file;
    LineNumber first = 0;
    if (sameFile)
        first = *std::ranges::min_element(slice->lines);
    // Allowed lines run from the slice's smallest line up to, but not including, its last, the
    // epilogue's line.
    if (!sameFile || line < first || line >= slice->lines.back()) {
        report(std::string(MessageText(Msg::JumpOutsideFunction)));
        return finish(lock, 0);
    }
    const auto pair = std::ranges::find_if(slice->lines, [&](LineNumber at) { return at >= line; });
    const auto index = static_cast<std::size_t>(pair - slice->lines.begin());
    const std::uint32_t oldEip = context_.eip;
    context_.eip = slice->addresses[index];
    // The new EIP is written to the thread; on failure context_ is put back so it still matches
    // the debuggee.
    if (!writeControl()) {
        context_.eip = oldEip;
        report(std::string(MessageText(Msg::ImpossibleToEstablishBreakpoint)));
        return finish(lock, 0);
    }
    // The move is shown as a stop at the new line, with the last stop's reason, or Step when there
    // was none.
    stopAt(lastStop_ ? lastStop_->reason : StopReason::Step,
           {currentFunction_->module, slice->file, *pair});
    return finish(lock, *pair);
}

bool DebugEngine::suspendMain(Lock&) {
    // kSuspendFailed is the only failure suspendThread reports; the error goes out with the
    // platform's last error code.
    if (api_.suspendThread(mainThread_) != kSuspendFailed)
        return true;
    report(MessageFormat(Msg::UnableToStopDebuggee, static_cast<int>(api_.lastError())));
    return false;
}

bool DebugEngine::breakIn() {
    Lock lock(mutex_);
    if (state_ != RunState::Running) {
        // Stopped already (or not started): there is nothing to break.
        return finish(lock, false);
    }
    if (!suspendMain(lock)) {
        return finish(lock, false);
    }
    suspendedByBreak_ = true;
    state_ = RunState::Suspended;
    eventThread_ = mainThread_;
    eventThreadId_ = mainThreadId_;
    // A step into a DLL that was broken off must not leave the code protected.
    unprotectCode();
    followPending_ = false;
    if (readContext()) {
        makeCurrent(context_.eip);
        // Without a function that has line information here (none, one from COFF, or no line at
        // EIP), the stop is handed to findFunctionOnStack instead of stopping at a line.
        if (!currentFunction_ || currentFunction_->fromCoff ||
            !info_->lineFromAddress(context_.eip))
            findFunctionOnStack(StopReason::Break);
        else
            stopAt(StopReason::Break, info_->lineFromAddress(context_.eip));
    }
    // Set again after the stop handling, so a break always ends Suspended.
    state_ = RunState::Suspended;
    return finish(lock, true);
}

void DebugEngine::stop() {
    {
        Lock lock(mutex_);
        if (!thread_.joinable())
            return;
        // cancelled_ and the wake tell the debug thread to end.
        cancelled_ = true;
        wake_.notify_all();
        if (thread_.get_id() == std::this_thread::get_id())
            return; // a host that stops from the debug thread's own note
    }
    // Joined outside the lock so the ending thread can still take mutex_; its last notes are
    // delivered after.
    thread_.join();
    flushNotes();
}

LineNumber DebugEngine::toggleBreakpoint(const std::string& file, LineNumber line,
                                         ToggleMode mode) {
    Lock lock(mutex_);
    LineNumber result = 0;
    // Every exit goes through finish, so queued notes reach the host; the result is the line of a
    // breakpoint now set, and 0 otherwise.
    const auto done = [&] { return finish(lock, result); };
    if (state_ == RunState::Idle || state_ == RunState::Ending || !info_)
        return done();
    const auto place = info_->fileFromName(file);
    if (!place) {
        // An unknown file is an error only for Toggle; Restore skips it quietly.
        if (mode == ToggleMode::Toggle)
            report(MessageFormat(Msg::NotInFileTable, file));
        return done();
    }
    const auto target = info_->addressFromLine(place->module, place->file, line);
    if (!target) {
        report(MessageFormat(Msg::NoCodeAtLine, static_cast<int>(line)));
        return done();
    }
    // Matches the user's own non-temporary breakpoints on the resolved line of this module and
    // file.
    const auto sameLine = [&](const Breakpoint& b) {
        return (b.flags & kBreakUser) && !(b.flags & kBreakTemporary) &&
               b.module == place->module && b.file == place->file && b.line == target->line;
    };
    // Restore never removes: a breakpoint already on the line is reported as set, and none is
    // added twice.
    if (mode == ToggleMode::Restore && std::ranges::any_of(breakpoints_.all(), sameLine)) {
        result = target->line;
        return done();
    }
    // Breakpoint bytes are written into a running program only while it is held.
    const bool hold = state_ == RunState::Running || state_ == RunState::Starting;
    if (hold && !suspendMain(lock))
        return done();
    bool removed = false;
    for (auto it = breakpoints_.all().begin(); it != breakpoints_.all().end();) {
        // Advanced before removeBreakpoint, so the loop goes on even when that removes this
        // element.
        Breakpoint& breakpoint = *it++;
        if (!sameLine(breakpoint))
            continue;
        // The file name and line are copied first, since the note runs later, after the breakpoint
        // is gone.
        const std::string recorded = fileOf(breakpoint);
        const LineNumber at = breakpoint.line;
        removeBreakpoint(breakpoint);
        note([recorded, at](EngineHost& host) { host.breakpointRemoved(recorded, at); });
        removed = true;
    }
    if (!removed) {
        // A new user breakpoint, numbered by the table; if arming fails it is removed again and an
        // error reported, leaving the result 0.
        Breakpoint& added = breakpoints_.add(
            {0, target->line, target->address, place->module, place->file, kBreakUser, false, 0});
        if (arm(added)) {
            result = target->line;
        } else {
            breakpoints_.remove(added);
            report(std::string(MessageText(Msg::ImpossibleToEstablishTheBreakpoint)));
        }
    }
    if (hold)
        api_.resumeThread(mainThread_);
    return done();
}

bool DebugEngine::deleteBreakpoint(int number) {
    Lock lock(mutex_);
    for (Breakpoint& breakpoint : breakpoints_.all()) {
        if (state_ == RunState::Idle)
            break;
        if (breakpoint.number != number || !(breakpoint.flags & kBreakUser))
            continue;
        const bool hold = state_ == RunState::Running;
        if (hold && !suspendMain(lock))
            break;
        const std::string recorded = fileOf(breakpoint);
        const LineNumber at = breakpoint.line;
        removeBreakpoint(breakpoint);
        if (hold)
            api_.resumeThread(mainThread_);
        note([recorded, at](EngineHost& host) { host.breakpointRemoved(recorded, at); });
        return finish(lock, true);
    }
    return finish(lock, false);
}

std::vector<Breakpoint> DebugEngine::userBreakpoints() const {
    std::lock_guard lock(mutex_);
    std::vector<Breakpoint> list;
    if (state_ == RunState::Idle)
        return list;
    for (const Breakpoint& breakpoint : breakpoints_.all()) {
        if ((breakpoint.flags & kBreakUser) && !(breakpoint.flags & kBreakTemporary))
            list.push_back(breakpoint);
    }
    // Sorted by number, which is creation order, since the list itself holds the newest first.
    std::ranges::sort(list, {}, &Breakpoint::number);
    return list;
}

std::string DebugEngine::fileOf(const Breakpoint& breakpoint) const {
    const ModuleEntry* module = info_ ? info_->module(breakpoint.module) : nullptr;
    // An empty name when the run has no debug information or the module or file index is out of
    // range.
    if (!module || breakpoint.file < 0 || breakpoint.file >= static_cast<int>(module->files.size()))
        return {};
    return module->files[static_cast<std::size_t>(breakpoint.file)].name;
}

std::optional<Context> DebugEngine::context() const {
    std::lock_guard lock(mutex_);
    if (state_ != RunState::Stopped && state_ != RunState::Suspended)
        return std::nullopt;
    return context_;
}

std::optional<StopInfo> DebugEngine::lastStop() const {
    std::lock_guard lock(mutex_);
    return lastStop_;
}

std::vector<CapturedReturn> DebugEngine::capturedReturns() const {
    std::lock_guard lock(mutex_);
    return returns_;
}

std::uint32_t DebugEngine::stackTop() const {
    std::lock_guard lock(mutex_);
    return stackTop_;
}

bool DebugEngine::inspect(const std::function<void(DebugInfo&, const Context&)>& read) {
    std::lock_guard lock(mutex_);
    if (state_ != RunState::Stopped && state_ != RunState::Suspended)
        return false;
    // The callback runs under mutex_, so it must not call engine methods that take the lock again,
    // which std::mutex does not allow.
    read(*info_, context_);
    return true;
}

std::vector<StackFrame> DebugEngine::stackFrames() {
    std::lock_guard lock(mutex_);
    if (state_ != RunState::Stopped && state_ != RunState::Suspended)
        return {};
    // The walk reads the stack word by word: through its pages, read once.
    PageCache stack([this](std::uint32_t at, void* buffer, std::size_t size) {
        return readMemory(at, buffer, size);
    });
    // A word that cannot be read comes back as nullopt for WalkStack to handle.
    const auto readStackWord = [&stack](std::uint32_t at) -> std::optional<std::uint32_t> {
        std::uint32_t word = 0;
        return stack.read(at, &word, 4) ? std::optional(word) : std::nullopt;
    };
    // Code bytes go through readCode, outside the stack's page cache.
    return WalkStack(*info_, context_, stackTop_, readStackWord,
                     [this](std::uint32_t at, std::size_t size) { return readCode(at, size); });
}

} // namespace scrib::dbg
