/*
 * Runs the start and end of every emulated process and thread as kernel32 host routines.
 * StartProcess and StartThread await guest calls through NotifyModule in the loader's
 * initialization order, then transfer to the program with ThreadReturn as the return address.
 * ReturnFromThread ends a thread after its start function returns, and CallbackReturn resumes a
 * host routine once its call into the program returns. AddLoaderEntries registers all of them in
 * kernel32's SystemLibrary.
 */
#include "emulator/core/startup.h"

#include "emulator/core/process.h"
#include "emulator/core/system_library.h"

namespace emulator {

namespace {

constexpr std::uint32_t kStatusDllInitFailed = 0xC0000142;

// The first instructions of a process: the debugger's breakpoint, the DLLs'
// entry points, then the program's entry with a return into ThreadReturn.
GuestTask StartProcess(ApiCall& call) {
    Process& process = call.process();
    if (process.beingDebugged())
        co_await call.callGuest(process.systemEntry("kernel32.dll", "DbgBreakPoint"));
    for (LoadedModule* module : process.loader().initializationOrder()) {
        if (module->isExecutable)
            continue;
        bool accepted;
        co_await NotifyModule(call, *module, kDllProcessAttach, 1, accepted);
        // Marked before the check, so even a refusing DLL counts as initialized and later threads
        // send it DLL_THREAD_ATTACH.
        module->initialized = true;
        if (!accepted) {
            if (process.diagnostics)
                process.diagnostics("The program cannot start: " + module->name +
                                    " failed to initialize.");
            process.terminate(kStatusDllInitFailed);
        }
    }
    LoadedModule& executable = *process.loader().executable();
    bool accepted;
    // NotifyModule never calls an executable's entry point, so only its TLS callbacks run here and
    // accepted stays true.
    co_await NotifyModule(call, executable, kDllProcessAttach, 1, accepted);
    // The entry point returns through the slot at esp into ThreadReturn.
    const std::uint32_t esp = call.thread().stackBase - 16;
    process.memory().write32(esp, process.systemEntry("kernel32.dll", "ThreadReturn"));
    call.transfer(executable.entryPoint, esp);
}

// The first instructions of a new thread: DLL_THREAD_ATTACH, then its start
// function with its parameter.
GuestTask StartThread(ApiCall& call) {
    Process& process = call.process();
    Thread& thread = call.thread();
    for (LoadedModule* module : process.loader().initializationOrder()) {
        // The executable is notified only for its TLS callbacks; a DLL only after its process
        // attach was delivered.
        if (module->isExecutable ? !module->tls : !module->initialized)
            continue;
        bool accepted;
        co_await NotifyModule(call, *module, kDllThreadAttach, 0, accepted);
    }
    const std::uint32_t esp = thread.stackBase - 16;
    // Placed just above the return address, where the start function finds its one argument.
    process.memory().write32(esp + 4, thread.parameter);
    process.memory().write32(esp, process.systemEntry("kernel32.dll", "ThreadReturn"));
    call.transfer(thread.startAddress, esp);
}

// A thread's start function returned: the thread ends with its result.
GuestTask ReturnFromThread(ApiCall& call) {
    // The start function's EAX becomes the thread's exit code.
    co_await call.process().exitThread(call, call.process().cpu().get(Register::Eax));
}

void ReturnFromGuestCall(ApiCall& call) {
    call.keepRegisters();
    call.process().resumeRoutine(call.thread());
}

} // namespace

GuestTask NotifyModule(ApiCall& call, LoadedModule& module, std::uint32_t reason,
                       std::uint32_t reserved, bool& accepted) {
    // TLS callbacks run first and their results are ignored; only a DLL entry point returning zero
    // clears accepted.
    accepted = true;
    if (module.tls) {
        for (std::uint32_t callback : module.tls->callbacks)
            co_await call.callGuest(callback, module.base, reason, reserved);
    }
    if (!module.isExecutable && module.entryPoint) {
        const std::uint32_t result =
            co_await call.callGuest(module.entryPoint, module.base, reason, reserved);
        accepted = result != 0;
    }
}

void AddLoaderEntries(SystemLibrary& kernel32) {
    kernel32.internalRoutine("ProcessStart", StartProcess);
    kernel32.internalRoutine("ThreadStart", StartThread);
    kernel32.internalRoutine("ThreadReturn", ReturnFromThread);
    kernel32.internal("CallbackReturn", ReturnFromGuestCall);
    // int3; ret
    kernel32.code("DbgBreakPoint", {0xCC, 0xC3}, false);
}

} // namespace emulator
