// The run loop: picks a thread, runs it on the processor until something stops
// it, and turns what stopped it into a host call, an exception or a switch.
#include "emulator/core/guest_fault.h"
#include "emulator/core/process.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace emulator {

using namespace platform::debugapi;

namespace {

// A record with only the code and address set; the rest is left as ExceptionRecord's defaults.
ExceptionRecord exceptionAt(std::uint32_t code, std::uint32_t address) {
    ExceptionRecord record;
    record.exceptionCode = code;
    record.exceptionAddress = address;
    return record;
}

ExceptionRecord accessViolation(std::uint32_t address, std::uint32_t kind, std::uint32_t target) {
    ExceptionRecord record = exceptionAt(kExceptionAccessViolation, address);
    record.numberParameters = 2;
    record.exceptionInformation[0] = kind;
    record.exceptionInformation[1] = target;
    return record;
}

// The exception a pending x87 error raises, from the status word's flags.
std::uint32_t floatingPointException(std::uint32_t status) {
    // Checked in fixed priority, so several pending flags give one exception: 0x41 gives a stack
    // check, 0x0C gives divide by zero rather than overflow, and no listed flag gives inexact
    // result.
    if (status & 0x01)
        return status & 0x40 ? kExceptionFltStackCheck : kExceptionFltInvalidOperation;
    if (status & 0x04)
        return kExceptionFltDivideByZero;
    if (status & 0x08)
        return kExceptionFltOverflow;
    if (status & 0x10)
        return kExceptionFltUnderflow;
    if (status & 0x02)
        return kExceptionFltDenormalOperand;
    return kExceptionFltInexactResult;
}

// Looks only at the two bytes at EIP; for 0x0F the second byte selects among the listed two-byte
// system instructions.
bool isPrivilegedOpcode(std::uint8_t first, std::uint8_t second) {
    switch (first) {
    case 0xF4: // hlt
    case 0xFA: // cli
    case 0xFB: // sti
    case 0xE4:
    case 0xE5:
    case 0xE6:
    case 0xE7: // in, out
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
    case 0x6C:
    case 0x6D:
    case 0x6E:
    case 0x6F: // ins, outs
        return true;
    case 0x0F: // lgdt and friends, clts, mov to control registers, wrmsr, rdmsr, invd, wbinvd
        return second == 0x01 || second == 0x06 || second == 0x08 || second == 0x09 ||
               second == 0x20 || second == 0x22 || second == 0x30 || second == 0x32;
    default:
        return false;
    }
}

} // namespace

// The loop ends only by exception. ProcessExit ends the process normally; EmulationStop also sends
// its message to diagnostics. Both run finishProcess(), and any other exception leaves run().
std::uint32_t Process::run() {
    try {
        if (port_)
            reportStart();
        for (;;) {
            runPostedWork();
            Thread* thread = nextRunnable();
            if (!thread) {
                waitForWork();
                continue;
            }
            runSlice(*thread);
            wakeBlockedThreads();
        }
    } catch (const ProcessExit& exit) {
        finishProcess(exit.exitCode);
        return exit.exitCode;
    } catch (const EmulationStop& stop) {
        if (diagnostics)
            diagnostics(stop.what());
        finishProcess(stop.exitCode);
        return stop.exitCode;
    }
}

Thread* Process::nextRunnable() {
    // The current thread runs on until its slice ends; then round robin.
    const bool expired = sliceExpired_.exchange(false);
    if (!expired && current_->canRun())
        return current_;
    const auto count = threads_.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (threads_[i].get() == current_)
            start = i;
    }
    // The search starts after the current thread and reaches it last. With three threads and the
    // current one at index 1, it checks 2, 0, then 1; it gives null when none can run.
    for (std::size_t step = 1; step <= count; ++step) {
        Thread* candidate = threads_[(start + step) % count].get();
        if (candidate->canRun())
            return candidate;
    }
    return nullptr;
}

void Process::switchTo(Thread& thread) {
    if (&thread == current_)
        return;
    // Saves the outgoing registers, loads the incoming ones and points the processor at the new
    // thread's TEB.
    cpu_.saveState(current_->savedState);
    cpu_.restoreState(thread.savedState);
    current_ = &thread;
    cpu_.selectTeb(memory_, thread.teb());
}

void Process::runSlice(Thread& thread) {
    switchTo(thread);
    {
        // Checking postPending_ and setting running_ under the mutex post() uses means no post is
        // missed. Either this sees the pending work and skips the run, or post() then sees
        // running_ and asks for a stop.
        std::lock_guard lock(postMutex_);
        if (postPending_)
            return;
        running_ = true;
    }
    const CpuStop stop = cpu_.run(cpu_.get(Register::Eip));
    running_ = false;
    // A ProcessExit or other error that serveTrapInPlace() caught inside the run surfaces here,
    // once the processor has stopped.
    if (deferredError_)
        std::rethrow_exception(std::exchange(deferredError_, nullptr));
    const std::uint32_t eip = cpu_.get(Register::Eip);

    switch (stop.kind) {
    case CpuStop::Kind::Interrupt:
        switch (stop.interrupt) {
        case kTrapVector: {
            // EIP is past the trap instruction, so the stub address is EIP minus its length. The
            // trap flag is cleared so the host call itself is not stepped, and stepping is passed
            // on so completeCall() raises the single step afterwards.
            const std::uint32_t flags = cpu_.get(Register::Eflags);
            const bool stepping = flags & kTrapFlag;
            if (stepping)
                cpu_.set(Register::Eflags, flags & ~kTrapFlag);
            onTrap(thread, eip - kTrapInstructionLength, stepping);
            return;
        }
        case 3: {
            // int3 (CC) or int 3 (CD 03); the address is the instruction's.
            std::uint8_t previous = 0;
            // If 0xCC sits at 0x401000 and EIP is 0x401001, the breakpoint is reported at
            // 0x401000; otherwise the two-byte form is assumed.
            memory_.debugRead(eip - 1, &previous, 1);
            raiseFromCpu(thread,
                         exceptionAt(kExceptionBreakpoint, previous == 0xCC ? eip - 1 : eip - 2));
            return;
        }
        case 1:
            // The trap flag is cleared so the exception handlers themselves do not single-step.
            cpu_.set(Register::Eflags, cpu_.get(Register::Eflags) & ~kTrapFlag);
            raiseFromCpu(thread, exceptionAt(kExceptionSingleStep, eip));
            return;
        case 0:
            raiseFromCpu(thread, exceptionAt(kExceptionIntDivideByZero, eip));
            return;
        case 4:
            // The address is taken one byte back from EIP.
            raiseFromCpu(thread, exceptionAt(kExceptionIntOverflow, eip - 1));
            return;
        case 5:
            raiseFromCpu(thread, exceptionAt(kExceptionArrayBoundsExceeded, eip));
            return;
        case 6:
            raiseFromCpu(thread, exceptionAt(kExceptionIllegalInstruction, eip));
            return;
        case 16: {
            raiseFromCpu(thread,
                         exceptionAt(floatingPointException(cpu_.floatingPointStatus()), eip));
            return;
        }
        case 8:
        case 13: {
            std::uint8_t bytes[2] = {};
            // The opcode bytes separate privileged instructions from other general protection
            // faults, which are reported as read access violations.
            memory_.debugRead(eip, bytes, 2);
            if (isPrivilegedOpcode(bytes[0], bytes[1]))
                raiseFromCpu(thread, exceptionAt(kExceptionPrivilegedInstruction, eip));
            else
                raiseFromCpu(thread, accessViolation(eip, kAccessRead, 0xFFFFFFFF));
            return;
        }
        default:
            // "int n" for a vector user mode may not use.
            raiseFromCpu(thread, accessViolation(eip - 2, kAccessRead, 0xFFFFFFFF));
            return;
        }
    case CpuStop::Kind::MemoryFault: {
        if (stop.faultAccess == Access::Execute) {
            // An execute fault on an import with no implementation stops the emulation with a
            // message rather than raising an exception in the program.
            if (auto import = loader_->unservedImportAt(stop.faultAddress))
                throw EmulationStop("The program called " + *import +
                                        ", which the emulator does not provide.",
                                    0xC0000139);
        }
        if (memory_.takeGuardPage(stop.faultAddress)) {
            ExceptionRecord record = exceptionAt(kExceptionGuardPage, eip);
            record.numberParameters = 2;
            record.exceptionInformation[0] =
                stop.faultAccess == Access::Write ? kAccessWrite : kAccessRead;
            record.exceptionInformation[1] = stop.faultAddress;
            raiseFromCpu(thread, record);
            return;
        }
        const std::uint32_t kind = stop.faultAccess == Access::Write     ? kAccessWrite
                                   : stop.faultAccess == Access::Execute ? kAccessExecute
                                                                         : kAccessRead;
        // A fault between the reservation's start and stackLimit, while the guard page is still
        // unprotected, is the stack running out. After the first time the page is committed, so a
        // later fault there becomes an ordinary access violation.
        if (stop.faultAddress >= thread.stackAllocation && stop.faultAddress < thread.stackLimit &&
            memory_.pageProtection(thread.stackAllocation) == 0) {
            // The guard at the bottom becomes stack, so the handlers have room to run.
            memory_.commit(thread.stackAllocation, thread.stackLimit - thread.stackAllocation,
                           kPageReadWrite);
            raiseFromCpu(thread, exceptionAt(kExceptionStackOverflow, eip));
            return;
        }
        raiseFromCpu(thread, accessViolation(eip, kind, stop.faultAddress));
        return;
    }
    case CpuStop::Kind::InvalidInstruction:
        raiseFromCpu(thread, exceptionAt(kExceptionIllegalInstruction, eip));
        return;
    case CpuStop::Kind::Interrupted:
        // A run also ends, without a reason, when it reaches address 0 (the end
        // address the loop gives): a call through a null pointer.
        if (eip == 0 && !postPending_)
            raiseFromCpu(thread, accessViolation(0, kAccessExecute, 0));
        return;
    }
}

// The cheap way into a host function: served from inside the run, without
// stopping and restarting the processor, when the run loop would go straight
// back to this thread anyway. A call that leaves the thread to the loop (it
// blocked, or an exception now runs the program's handlers) ends the run after
// being served, and so does the process's end, which the loop then rethrows.
bool Process::serveTrapInPlace() {
    Thread& thread = *current_;
    // Served in place only when nothing else needs the loop: no debugger, one thread, no posted
    // work, no deferred error, and no single-stepping. Entries with a routine also always go
    // through the loop.
    if (port_ || threads_.size() != 1 || postPending_ || deferredError_ ||
        (cpu_.get(Register::Eflags) & kTrapFlag))
        return false;
    const std::uint32_t address = cpu_.get(Register::Eip) - kTrapInstructionLength;
    const SystemEntry* entry = loader_->trapAt(address);
    if (!entry || entry->routine)
        return false;
    try {
        onTrap(thread, address, false);
    } catch (...) {
        // Stored rather than thrown out of the processor's hook; runSlice() rethrows it once
        // cpu_.run() returns.
        deferredError_ = std::current_exception();
    }
    if (deferredError_ || !thread.canRun() || !thread.routines.empty())
        cpu_.stopFromHook();
    return true;
}

void Process::onTrap(Thread& thread, std::uint32_t address, bool stepAfter) {
    const SystemEntry* entry = loader_->trapAt(address);
    if (!entry) {
        // The trap instruction outside a stub is as invalid as on the real platform.
        raiseFromCpu(thread, accessViolation(address, kAccessRead, 0xFFFFFFFF));
        return;
    }
    // Routine entries run as a task that may suspend, for instance to call into the program; plain
    // handlers run to completion here.
    if (entry->routine) {
        auto routine = std::make_unique<HostRoutine>(HostRoutine{
            ApiCall(*this, thread, entry, address, cpu_.get(Register::Esp)), GuestTask()});
        routine->call.stepAfter = stepAfter;
        routine->task = entry->routine(routine->call);
        startRoutine(thread, std::move(routine));
        return;
    }
    ApiCall call(*this, thread, entry, address, cpu_.get(Register::Esp));
    call.stepAfter = stepAfter;
    try {
        entry->handler(call);
    } catch (const BlockThread&) {
        // The thread sits on the trap and repeats the call when its wait is met.
        cpu_.set(Register::Eip, address);
        if (stepAfter)
            cpu_.set(Register::Eflags, cpu_.get(Register::Eflags) | kTrapFlag);
        thread.state = Thread::State::Blocked;
        return;
    } catch (const GuestFault& fault) {
        onGuestFault(thread, call, fault);
        return;
    }
    completeCall(thread, call);
}

void Process::completeCall(Thread& thread, ApiCall& call) {
    // A finished call clears any wait deadline and timeout left from earlier attempts at it.
    thread.callDeadline.reset();
    thread.waitTimedOut = false;
    // The call's outcome is applied in one of three ways. A transferred call jumps to the EIP and
    // ESP it chose; a call that keeps its registers leaves them as they are; any other call
    // returns EAX and EDX and resumes past the trap with ESP from entryStack().
    if (call.transferred) {
        cpu_.set(Register::Eip, call.transferEip);
        cpu_.set(Register::Esp, call.transferEsp);
    } else if (!call.keepRegisters_) {
        cpu_.set(Register::Eax, call.eax);
        cpu_.set(Register::Edx, call.edx);
        cpu_.set(Register::Esp, call.entryStack());
        cpu_.set(Register::Eip, call.trapAddress() + kTrapInstructionLength);
        if (call.entry() && call.entry()->returns == Returns::Double)
            memory_.poke(thread.teb() + kTebDoubleResult, &call.result, sizeof call.result);
    }
    // When stepping, the single step is reported at the instruction the call returns to.
    if (call.stepAfter)
        raiseFromCpu(thread, exceptionAt(kExceptionSingleStep, cpu_.get(Register::Eip)));
}

void Process::startRoutine(Thread& thread, std::unique_ptr<HostRoutine> routine) {
    HostRoutine* started = routine.get();
    // The thread owns the routine before its task starts, since the task may suspend and be
    // resumed later through resumeRoutine().
    thread.routines.push_back(std::move(routine));
    started->task.start();
    if (started->task.done())
        finishCall(thread, *started);
}

void Process::finishCall(Thread& thread, HostRoutine& routine) {
    // The routine is gone from the thread before its result is applied; the call
    // it served is kept until then.
    auto it = std::find_if(thread.routines.begin(), thread.routines.end(),
                           [&](const auto& r) { return r.get() == &routine; });
    std::unique_ptr<HostRoutine> finished = std::move(*it);
    thread.routines.erase(it);
    try {
        // A GuestFault from the task becomes an exception in the program; any other error goes on
        // up to run().
        finished->task.rethrowError();
    } catch (const GuestFault& fault) {
        onGuestFault(thread, finished->call, fault);
        return;
    }
    completeCall(thread, finished->call);
}

void Process::resumeRoutine(Thread& thread) {
    const std::uint32_t esp = cpu_.get(Register::Esp);
    // Calls that a longjmp (or an exception handler) left behind are dropped with
    // their routines.
    while (!thread.guestCalls.empty() && esp > thread.guestCalls.back().stackBefore) {
        HostRoutine* abandoned = thread.guestCalls.back().routine;
        thread.guestCalls.pop_back();
        thread.routines.remove_if([&](const auto& r) { return r.get() == abandoned; });
    }
    // A return with no matching frame, or with ESP not yet above the call's stack, is treated as
    // executing at a bad address.
    if (thread.guestCalls.empty() || esp <= thread.guestCalls.back().stackAtCall) {
        raiseFromCpu(thread, accessViolation(cpu_.get(Register::Eip), kAccessExecute,
                                             cpu_.get(Register::Eip)));
        return;
    }
    const Thread::GuestCallFrame frame = thread.guestCalls.back();
    thread.guestCalls.pop_back();
    cpu_.set(Register::Esp, frame.stackBefore);
    frame.resume.resume();
    if (frame.routine->task.done())
        finishCall(thread, *frame.routine);
}

void Process::raiseFromCpu(Thread& thread, const ExceptionRecord& record) {
    Context context{};
    context.contextFlags = kContextFull | kContextFloatingPoint;
    // Full and floating-point registers are captured for the handlers; the raise routine keeps the
    // registers because it sets them itself.
    cpu_.readContext(context);
    auto routine = std::make_unique<HostRoutine>(HostRoutine{
        ApiCall(*this, thread, nullptr, record.exceptionAddress, context.esp), GuestTask()});
    routine->call.keepRegisters();
    routine->task = raise(routine->call, record, context);
    startRoutine(thread, std::move(routine));
}

void Process::onGuestFault(Thread& thread, ApiCall& call, const GuestFault& fault) {
    // The host function faulted where the program's own code would have: report
    // it at the stub, with the registers of the call.
    cpu_.set(Register::Eip, call.trapAddress());
    cpu_.set(Register::Esp, call.entryStack());
    raiseFromCpu(thread, accessViolation(call.trapAddress(), fault.accessKind, fault.address));
}

void Process::post(std::function<void()> work) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(work));
        postPending_ = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    if (running_)
        cpu_.requestStop();
}

void Process::kick() {
    if (postPending_ && running_)
        cpu_.requestStop();
}

bool Process::runPostedWork() {
    bool ran = false;
    for (;;) {
        std::function<void()> work;
        {
            // The lock is released before each piece of work runs, so work can post more.
            // postPending_ is cleared only once the queue is found empty under the lock.
            std::lock_guard lock(postMutex_);
            if (posted_.empty()) {
                postPending_ = false;
                return ran;
            }
            work = std::move(posted_.front());
            posted_.pop_front();
        }
        work();
        ran = true;
    }
}

void Process::waitForWork() {
    // Waits on the wake eventfd and on every blocked thread's descriptor, bounded by the nearest
    // wait deadline.
    std::vector<pollfd> fds = {{wakeFd_, POLLIN, 0}};
    std::optional<std::chrono::steady_clock::time_point> nearest;
    for (const auto& thread : threads_) {
        if (thread->state != Thread::State::Blocked)
            continue;
        if (thread->wait.readableFd >= 0)
            fds.push_back({thread->wait.readableFd, POLLIN, 0});
        if (thread->wait.deadline && (!nearest || *thread->wait.deadline < *nearest))
            nearest = thread->wait.deadline;
    }
    int timeout = -1;
    if (nearest) {
        // Rounded up so the poll never wakes just before the deadline: 2.3 ms left waits 3 ms. A
        // deadline already past gives 0, and with no deadline the wait is unbounded (-1).
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *nearest - std::chrono::steady_clock::now());
        timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    ::poll(fds.data(), fds.size(), timeout);
    std::uint64_t drained;
    // Drains the counter so the next poll blocks again.
    while (::read(wakeFd_, &drained, sizeof drained) > 0) {
    }
    wakeBlockedThreads();
}

void Process::wakeBlockedThreads() {
    const auto now = std::chrono::steady_clock::now();
    for (const auto& thread : threads_) {
        if (thread->state != Thread::State::Blocked)
            continue;
        Thread::Wait& wait = thread->wait;
        bool ready = false;
        // A readable descriptor, or the objects signaled as waitAll asks (all of them, or any
        // one), makes the thread ready.
        if (wait.readableFd >= 0) {
            pollfd fd{wait.readableFd, POLLIN, 0};
            ready = ::poll(&fd, 1, 0) > 0;
        }
        if (!wait.objects.empty()) {
            const auto isSignaled = [](const auto& object) { return object->signaled(); };
            ready =
                ready ||
                (wait.waitAll ? std::all_of(wait.objects.begin(), wait.objects.end(), isSignaled)
                              : std::any_of(wait.objects.begin(), wait.objects.end(), isSignaled));
        }
        // The deadline counts only when nothing else made the thread ready, and only then is the
        // wait marked as timed out.
        if (!ready && wait.deadline && now >= *wait.deadline) {
            ready = true;
            thread->waitTimedOut = true;
        }
        if (ready) {
            thread->state = Thread::State::Runnable;
            // Clearing the wait keeps its objects and deadline from affecting later checks.
            wait = {};
        }
    }
}

} // namespace emulator
