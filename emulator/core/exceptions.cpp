// Exceptions and the ends of threads and of the process: first chance to a
// debugger, the program's structured exception handlers, the unhandled path.
#include "emulator/core/guest_fault.h"
#include "emulator/core/process.h"
#include "emulator/core/startup.h"

#include <cstdio>
#include <cstring>

namespace emulator {

using namespace platform::debugapi;

namespace {

// ExceptionContinueExecution and EXCEPTION_CONTINUE_EXECUTION.
constexpr std::uint32_t kContinueExecution = 0;
// A top-level filter's -1: resume with the context record as it now stands.
constexpr std::uint32_t kFilterContinueExecution = 0xFFFFFFFF;
// A top-level filter's 1: the process ends without the diagnostic message.
constexpr std::uint32_t kFilterExecuteHandler = 1;
// The next-pointer of the last registration in the TEB's exception list.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFF;
// Handlers get a full context record, with room for the extended registers.
constexpr std::uint32_t kContextRecordSize = 716;
// Twenty 32-bit words, as writeRecord lays them out.
constexpr std::uint32_t kExceptionRecordSize = 80;

// Five header words come first, then the parameter array from word 5 on.
void writeRecord(GuestMemory& memory, std::uint32_t address, const ExceptionRecord& record) {
    std::uint32_t words[20] = {record.exceptionCode, record.exceptionFlags, record.exceptionRecord,
                               record.exceptionAddress, record.numberParameters};
    std::memcpy(words + 5, record.exceptionInformation.data(), sizeof record.exceptionInformation);
    memory.write(address, words, sizeof words);
}

// The context is copied into a zeroed 716-byte buffer, so the bytes past sizeof(Context) are zero.
// A GuestFault from any of the writes, such as an uncommitted stack page, gives false.
bool writeDispatchRecords(GuestMemory& memory, const Context& context,
                          const ExceptionRecord& record, std::uint32_t contextAddress,
                          std::uint32_t recordAddress, std::uint32_t pointersAddress) {
    try {
        std::vector<std::uint8_t> contextBytes(kContextRecordSize, 0);
        std::memcpy(contextBytes.data(), &context, sizeof context);
        memory.write(contextAddress, contextBytes.data(), kContextRecordSize);
        writeRecord(memory, recordAddress, record);
        memory.write32(pointersAddress, recordAddress);
        memory.write32(pointersAddress + 4, contextAddress);
        return true;
    } catch (const GuestFault&) {
        return false;
    }
}

const char* exceptionName(std::uint32_t code) {
    switch (code) {
    case kExceptionAccessViolation:
        return "access violation";
    case kExceptionBreakpoint:
        return "breakpoint";
    case kExceptionSingleStep:
        return "single step";
    case kExceptionIntDivideByZero:
        return "integer division by zero";
    case kExceptionIntOverflow:
        return "integer overflow";
    case kExceptionIllegalInstruction:
        return "illegal instruction";
    case kExceptionPrivilegedInstruction:
        return "privileged instruction";
    case kExceptionStackOverflow:
        return "stack overflow";
    case kExceptionArrayBoundsExceeded:
        return "array bounds exceeded";
    case kExceptionGuardPage:
        return "guard page";
    default:
        return code >= kExceptionFltDenormalOperand && code <= kExceptionFltUnderflow
                   ? "floating-point exception"
                   : "exception";
    }
}

// An access violation with both parameters names the kind and the address from parameter 1; kinds
// other than write and execute read as "reading". Any other record gives its name, code and
// address.
std::string describe(const ExceptionRecord& record) {
    char text[200];
    if (record.exceptionCode == kExceptionAccessViolation && record.numberParameters >= 2) {
        const std::uint32_t kind = record.exceptionInformation[0];
        std::snprintf(text, sizeof text,
                      "The program stopped: access violation %s 0x%08X at 0x%08X.",
                      kind == kAccessWrite     ? "writing"
                      : kind == kAccessExecute ? "executing"
                                               : "reading",
                      record.exceptionInformation[1], record.exceptionAddress);
    } else {
        std::snprintf(text, sizeof text, "The program stopped: %s (0x%08X) at 0x%08X.",
                      exceptionName(record.exceptionCode), record.exceptionCode,
                      record.exceptionAddress);
    }
    return text;
}

} // namespace

// Dispatches an exception on the faulting thread. It lays the records out on the thread's stack
// and calls each frame handler in the TEB's chain. Then it gives an attached debugger its last
// chance or, without one, the top-level filter, and ends the process when nothing resumes it.
GuestTask DispatchException(ApiCall& call, ExceptionRecord record, Context context) {
    Process& process = call.process();
    Thread& thread = call.thread();
    GuestMemory& memory = process.memory();
    Cpu& cpu = process.cpu();

    // The record and the context go onto the thread's stack, where its handlers
    // find them, as the platform's dispatcher puts them. A stack without room for
    // them ends the process.
    const std::uint32_t contextAddress = (context.esp - kContextRecordSize) & ~3u;
    // For example, with ESP 0x0012FF80 the context sits at 0x0012FCB4, the record at 0x0012FC64
    // and the two pointers at 0x0012FC5C, and ESP becomes 0x0012FC4C.
    const std::uint32_t recordAddress = contextAddress - kExceptionRecordSize;
    const std::uint32_t pointersAddress = recordAddress - 8;
    if (!writeDispatchRecords(memory, context, record, contextAddress, recordAddress,
                              pointersAddress)) {
        if (process.diagnostics)
            process.diagnostics(describe(record) + " No stack was left to handle it.");
        // terminate throws, so dispatch never goes on with a stack it could not write.
        process.terminate(record.exceptionCode);
    }
    // ESP moves below all three blocks so that the handlers' own calls do not overwrite them.
    cpu.set(Register::Esp, pointersAddress - 16);

    // Handlers may edit the context on the stack, so it is read back from there. The flags are
    // forced so that every general and floating-point register is written, whatever flags the
    // handler left.
    const auto resumeFromRecord = [&] {
        Context updated;
        memory.read(contextAddress, &updated, sizeof updated);
        updated.contextFlags = kContextFull | kContextFloatingPoint;
        cpu.writeContext(updated);
    };

    std::uint32_t registration = memory.read32(thread.teb() + kTebExceptionList);
    // Each registration is two words: the next registration, then the handler.
    while (registration != kEndOfChain) {
        // A chain that leaves the stack or is misaligned ends the search.
        if (registration < thread.stackLimit || registration + 8 > thread.stackBase ||
            (registration & 3))
            break;
        const std::uint32_t handler = memory.read32(registration + 4);
        // The handler's arguments are the exception record, its own registration, the context
        // record and 0.
        const std::uint32_t disposition =
            co_await call.callGuest(handler, recordAddress, registration, contextAddress, 0);
        // Any other disposition, or a continue on a noncontinuable exception, moves on to the next
        // registration.
        if (disposition == kContinueExecution &&
            !(record.exceptionFlags & kExceptionNoncontinuableFlag)) {
            resumeFromRecord();
            co_return;
        }
        registration = memory.read32(registration);
    }

    if (process.beingDebugged()) {
        DebugEvent event;
        event.code = DebugEventCode::Exception;
        event.processId = process.id();
        event.threadId = thread.id();
        event.exception.exceptionRecord = record;
        // Reported as the last chance.
        event.exception.firstChance = 0;
        if (process.report(std::move(event)) == kDbgContinue) {
            resumeFromRecord();
            co_return;
        }
    } else if (process.topLevelFilter) {
        const std::uint32_t verdict =
            co_await call.callGuest(process.topLevelFilter, pointersAddress);
        if (verdict == kFilterContinueExecution) {
            resumeFromRecord();
            co_return;
        }
        // Any other verdict, such as 0, falls through to the message and the same ending.
        if (verdict == kFilterExecuteHandler)
            process.terminate(record.exceptionCode);
    }
    if (process.diagnostics)
        process.diagnostics(describe(record));
    process.terminate(record.exceptionCode);
}

// Gives an attached debugger the first chance. DBG_CONTINUE ends the exception with the registers
// the processor now holds; any other answer dispatches it to the program's handlers.
GuestTask Process::raise(ApiCall& call, ExceptionRecord record, Context context) {
    if (port_) {
        DebugEvent event;
        event.code = DebugEventCode::Exception;
        event.processId = processId_;
        event.threadId = call.thread().id();
        event.exception.exceptionRecord = record;
        event.exception.firstChance = 1;
        if (report(std::move(event)) == kDbgContinue)
            co_return; // the thread goes on with the registers the debugger left
        // Handlers see the registers as the debugger left them.
        context.contextFlags = kContextFull | kContextFloatingPoint;
        // cpu_ holds whatever the debugger set during report, so the context is refreshed from it.
        cpu_.readContext(context);
    }
    co_await DispatchException(call, record, context);
}

GuestTask Process::exitProcess(ApiCall& call, std::uint32_t code) {
    // A second exit, for example from a detach notification, ends at once without notifying the
    // modules again.
    if (exiting_)
        terminate(code);
    exiting_ = true;
    // Entry points hear of the end in the reverse of their start-up order.
    auto order = loader_->initializationOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // Only the executable and the modules whose initialization ran are told.
        if ((*it)->isExecutable || (*it)->initialized) {
            bool accepted;
            co_await NotifyModule(call, **it, kDllProcessDetach, 1, accepted);
        }
    }
    // terminate throws ProcessExit, so code after it never runs.
    terminate(code);
}

GuestTask Process::exitThread(ApiCall& call, std::uint32_t code) {
    Thread& thread = call.thread();
    // Counts the threads not yet exited, the caller included. When the caller is the last one, the
    // whole process exits.
    std::size_t alive = 0;
    for (const auto& t : threads_)
        alive += t->state != Thread::State::Exited;
    if (alive <= 1) {
        co_await exitProcess(call, code);
        co_return;
    }
    // Thread detach goes in start-up order, unlike process detach.
    for (LoadedModule* module : loader_->initializationOrder()) {
        if (module->isExecutable || module->initialized) {
            bool accepted;
            co_await NotifyModule(call, *module, kDllThreadDetach, 0, accepted);
        }
    }
    endThread(thread, code);
    call.keepRegisters();
}

void Process::endThread(Thread& thread, std::uint32_t code) {
    thread.state = Thread::State::Exited;
    thread.exitCode = code;
    thread.guestCalls.clear();
    if (port_) {
        DebugEvent event;
        event.code = DebugEventCode::ExitThread;
        event.processId = processId_;
        event.threadId = thread.id();
        event.exitThread.exitCode = code;
        report(std::move(event));
    }
}

// Never returns: ProcessExit carries the exit code up to whoever catches it.
void Process::terminate(std::uint32_t code) {
    throw ProcessExit{code};
}

void Process::finishProcess(std::uint32_t code) {
    // The run-time's buffers go out before the console's last held character.
    for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) {
        if ((*it)->finish)
            (*it)->finish(*this);
    }
    if (!port_)
        return;
    // The other threads end first; the process's own end is not waited on.
    try {
        // report throws ProcessExit when the debugger leaves during its wait, hence the catch.
        for (const auto& thread : threads_) {
            if (thread.get() != current_ && thread->state != Thread::State::Exited) {
                thread->state = Thread::State::Exited;
                thread->exitCode = code;
                DebugEvent event;
                event.code = DebugEventCode::ExitThread;
                event.processId = processId_;
                event.threadId = thread->id();
                event.exitThread.exitCode = code;
                report(std::move(event));
            }
        }
    } catch (const ProcessExit&) {
        // The debugger ended the process while it was ending: nothing more to say.
    }
    // report may have lost the port during the loop above.
    if (!port_)
        return;
    DebugEvent event;
    event.code = DebugEventCode::ExitProcess;
    event.processId = processId_;
    event.threadId = current_->id();
    event.exitProcess.exitCode = code;
    port_->send(std::move(event));
}

} // namespace emulator
