// kernel32: modules and the loader, the process and its identity, the command line
// and the environment, errors, debugging aids and exceptions.
#include "emulator/api/code_page.h"
#include "emulator/api/guest_strings.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/guest_fault.h"
#include "emulator/core/process.h"

#include <cstdlib>
#include <cstring>

// The host process's environment, read by InitializeEnvironment to seed the guest's variables.
extern char** environ;

namespace emulator::api {

using namespace platform::debugapi;

namespace {

Process& P(ApiCall& call) {
    return call.process();
}

// --- modules

LoadedModule* moduleFromHandle(ApiCall& call, std::uint32_t handle) {
    // Handle 0 stands for the executable. Any other handle must equal a loaded module's base
    // exactly, so an address inside a module does not match.
    if (handle == 0)
        return P(call).loader().executable();
    for (const auto& module : P(call).loader().modules()) {
        if (module->base == handle)
            return module.get();
    }
    return nullptr;
}

void getModuleHandle(ApiCall& call, const std::string& name) {
    // Lookup by name goes through the loader's find; a miss sets mod-not-found and returns 0.
    LoadedModule* module = P(call).loader().find(name);
    if (!module) {
        call.setLastError(kErrorModNotFound);
        call.setResult(0);
        return;
    }
    call.setResult(module->base);
}

void GetModuleHandleA(ApiCall& call) {
    // A null name returns the executable's base without any lookup.
    if (call.arg(0) == 0)
        call.setResult(P(call).loader().executable()->base);
    else
        getModuleHandle(call, call.stringArg(0));
}

void GetModuleHandleW(ApiCall& call) {
    if (call.arg(0) == 0)
        call.setResult(P(call).loader().executable()->base);
    else
        getModuleHandle(call, FromWide(call.memory().readWideString(call.arg(0))));
}

std::string moduleFileName(const LoadedModule& module) {
    // Prefers the host path and falls back to the module's own name when that path is empty.
    return module.hostPath.empty() ? module.name : module.hostPath;
}

// Copies as much as fits; a full buffer gets no NUL and the size as result.
void GetModuleFileNameA(ApiCall& call) {
    LoadedModule* module = moduleFromHandle(call, call.arg(0));
    const std::uint32_t buffer = call.arg(1), size = call.arg(2);
    if (!module) {
        call.setLastError(kErrorModNotFound);
        call.setResult(0);
        return;
    }
    std::string name = moduleFileName(*module);
    // Example: with a 10-character name and size 8, eight bytes are written with no terminator and
    // the result is 8 with insufficient-buffer. With size 11, the string and its NUL fit and the
    // result is 10.
    if (name.size() + 1 > size) {
        call.memory().write(buffer, name.data(), size);
        call.setLastError(kErrorInsufficientBuffer);
        call.setResult(size);
        return;
    }
    call.memory().writeString(buffer, name);
    call.setResult(static_cast<std::uint32_t>(name.size()));
}

void GetModuleFileNameW(ApiCall& call) {
    LoadedModule* module = moduleFromHandle(call, call.arg(0));
    const std::uint32_t buffer = call.arg(1), size = call.arg(2);
    if (!module) {
        call.setLastError(kErrorModNotFound);
        call.setResult(0);
        return;
    }
    std::u16string name = ToWide(moduleFileName(*module));
    if (name.size() + 1 > size) {
        // Here size counts 16-bit units, so the partial copy writes size * 2 bytes.
        call.memory().write(buffer, name.data(), size * 2);
        call.setLastError(kErrorInsufficientBuffer);
        call.setResult(size);
        return;
    }
    WriteWide(call.memory(), buffer, name);
    call.setResult(static_cast<std::uint32_t>(name.size()));
}

void GetProcAddress(ApiCall& call) {
    LoadedModule* module = moduleFromHandle(call, call.arg(0));
    const std::uint32_t name = call.arg(1);
    std::uint32_t address = 0;
    if (module) {
        // A value below 64K is an ordinal.
        const std::string wanted =
            name < 0x10000 ? "#" + std::to_string(name) : call.memory().readString(name);
        address = P(call).loader().exportAddress(*module, wanted);
    }
    if (!address)
        call.setLastError(module ? kErrorProcNotFound : kErrorInvalidHandle);
    call.setResult(address);
}

GuestTask loadLibrary(ApiCall& call, std::string name) {
    std::uint32_t module = 0;
    // Suspends until the process's loadLibrary finishes and stores the module base; a base still 0
    // means the load failed.
    co_await P(call).loadLibrary(call, HostPath(name), module);
    if (!module)
        call.setLastError(kErrorModNotFound);
    call.setResult(module);
}

GuestTask LoadLibraryA(ApiCall& call) {
    co_await loadLibrary(call, call.stringArg(0));
}

GuestTask LoadLibraryW(ApiCall& call) {
    co_await loadLibrary(call, FromWide(call.memory().readWideString(call.arg(0))));
}

GuestTask FreeLibrary(ApiCall& call) {
    LoadedModule* module = moduleFromHandle(call, call.arg(0));
    // Handle 0 would resolve to the executable through moduleFromHandle, so it is rejected here
    // explicitly.
    if (!module || call.arg(0) == 0) {
        call.setLastError(kErrorInvalidHandle);
        call.setResult(0);
        co_return;
    }
    co_await P(call).freeLibrary(call, module);
    call.setResult(1);
}

void DisableThreadLibraryCalls(ApiCall& call) {
    // Accepted and ignored; the call always reports success.
    call.setResult(1);
}

// --- the process

GuestTask ExitProcess(ApiCall& call) {
    co_await P(call).exitProcess(call, call.arg(0));
}

void TerminateProcess(ApiCall& call) {
    const std::uint32_t handle = call.arg(0);
    // Only the current-process pseudo-handle is acted on, with argument 1 as the exit code passed
    // to terminate.
    if (handle == HandleTable::kCurrentProcess)
        P(call).terminate(call.arg(1));
    call.setLastError(kErrorInvalidHandle);
    call.setResult(0);
}

void GetCurrentProcess(ApiCall& call) {
    call.setResult(HandleTable::kCurrentProcess);
}

void GetCurrentProcessId(ApiCall& call) {
    call.setResult(P(call).id());
}

void GetCurrentThread(ApiCall& call) {
    call.setResult(HandleTable::kCurrentThread);
}

void GetCurrentThreadId(ApiCall& call) {
    call.setResult(call.thread().id());
}

void GetLastError(ApiCall& call) {
    // Reads the last error straight from the calling thread's TEB at offset kTebLastError.
    call.setResult(call.memory().read32(call.thread().teb() + kTebLastError));
}

void SetLastError(ApiCall& call) {
    call.setLastError(call.arg(0));
}

void GetVersion(ApiCall& call) {
    // Packs 5 into the low byte, 1 into the next byte and 2600 into the high word, giving
    // 0x0A280105.
    call.setResult((2600u << 16) | (1u << 8) | 5u);
}

void GetVersionExA(ApiCall& call) {
    const std::uint32_t info = call.arg(0);
    // The structure's first word is the size set by the caller, and only two sizes are accepted.
    // Four words are written after it at offset 4, and a string at offset 20.
    const std::uint32_t size = call.memory().read32(info);
    if (size != 148 && size != 156) {
        call.setLastError(kErrorInsufficientBuffer);
        call.setResult(0);
        return;
    }
    const std::uint32_t fields[4] = {5, 1, 2600, 2};
    call.memory().write(info + 4, fields, sizeof fields);
    call.memory().writeString(info + 20, "Service Pack 3");
    call.setResult(1);
}

void GetSystemInfo(ApiCall& call) {
    // Nine 32-bit words are written in this order. The page size, lowest address and allocation
    // granularity come from GuestMemory; the rest are fixed values.
    const std::uint32_t fields[9] = {0,
                                     GuestMemory::kPageSize,
                                     GuestMemory::kLowestAddress,
                                     0x7FFEFFFF,
                                     1,
                                     1,
                                     586,
                                     GuestMemory::kAllocationGranularity,
                                     (6u << 16) | 6u};
    call.memory().write(call.arg(0), fields, sizeof fields);
}

void IsProcessorFeaturePresent(ApiCall& call) {
    // The emulated processor has the SSE and SSE2 instruction sets.
    const std::uint32_t feature = call.arg(0);
    call.setResult(feature == 6 || feature == 10 ? 1 : 0);
}

void SetErrorMode(ApiCall& call) {
    // Reports a previous mode of 0; the new mode is not kept.
    call.setResult(0);
}

// --- command line and start-up information

void GetCommandLineA(ApiCall& call) {
    // Returns one guest address kept by the process rather than a fresh copy per call.
    call.setResult(P(call).commandLineAddress());
}

// Per-process slot, reached through Process::extension, that caches the guest address of the wide
// command line; 0 means it has not been built yet.
struct WideCommandLine {
    std::uint32_t address = 0;
};

void GetCommandLineW(ApiCall& call) {
    auto& line = P(call).extension<WideCommandLine>();
    // Built with HeapCopy on first use and reused afterwards, so every call returns the same
    // address.
    if (!line.address)
        line.address = HeapCopy(call, ToWide(P(call).commandLine()));
    call.setResult(line.address);
}

void getStartupInfo(ApiCall& call) {
    // A 68-byte block, all zero except the leading size byte; the A and W exports share it.
    std::uint8_t info[68] = {};
    info[0] = 68;
    call.memory().write(call.arg(0), info, sizeof info);
}

// --- environment

std::string* findVariable(Kernel32State& state, const std::string& name) {
    for (auto& [key, value] : state.environment) {
        // Names compare case-insensitively, and the first match in insertion order wins.
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return &value;
    }
    return nullptr;
}

void GetEnvironmentVariableA(ApiCall& call) {
    const std::string* value = findVariable(Kernel32(P(call)), call.stringArg(0));
    if (!value) {
        call.setLastError(kErrorEnvVarNotFound);
        call.setResult(0);
        return;
    }
    // Arguments 1 and 2 are the guest buffer and its size; CopyToBufferOrNeeded decides the
    // result.
    call.setResult(CopyToBufferOrNeeded(call.memory(), call.arg(1), call.arg(2), *value));
}

void GetEnvironmentVariableW(ApiCall& call) {
    const std::string* value =
        findVariable(Kernel32(P(call)), FromWide(call.memory().readWideString(call.arg(0))));
    if (!value) {
        call.setLastError(kErrorEnvVarNotFound);
        call.setResult(0);
        return;
    }
    // The stored value is narrow and is widened only for this copy.
    call.setResult(CopyToBufferOrNeeded(call.memory(), call.arg(1), call.arg(2), ToWide(*value)));
}

void SetEnvironmentVariableA(ApiCall& call) {
    Kernel32State& state = Kernel32(P(call));
    const std::string name = call.stringArg(0);
    // An empty name, or one holding '=', is rejected because environmentBlock writes each entry as
    // name=value.
    if (name.empty() || name.find('=') != std::string::npos) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    std::string* value = findVariable(state, name);
    if (call.arg(1) == 0) {
        // A null value pointer deletes the variable. erase_if removes the entry whose value field
        // findVariable returned, so an unknown name removes nothing and the call still succeeds.
        std::erase_if(state.environment, [&](const auto& entry) { return &entry.second == value; });
    } else if (value) {
        *value = call.stringArg(1);
    } else {
        state.environment.emplace_back(name, call.stringArg(1));
    }
    call.setResult(1);
}

std::string environmentBlock(const Kernel32State& state) {
    // Example: entries A=1 and B=2 give "A=1", NUL, "B=2", NUL, NUL. An empty environment gives a
    // single NUL.
    std::string block;
    for (const auto& [key, value] : state.environment)
        block += key + "=" + value + '\0';
    block += '\0';
    return block;
}

void GetEnvironmentStringsA(ApiCall& call) {
    const std::string block = environmentBlock(Kernel32(P(call)));
    GuestHeap* heap = Kernel32(P(call)).processHeap;
    // Each call makes a fresh copy on the process heap, which FreeEnvironmentStrings gives back. A
    // failed allocation returns 0 with nothing written.
    const std::uint32_t address = heap->allocate(static_cast<std::uint32_t>(block.size()));
    if (address)
        call.memory().write(address, block.data(), static_cast<std::uint32_t>(block.size()));
    call.setResult(address);
}

void GetEnvironmentStringsW(ApiCall& call) {
    const std::u16string block = ToWide(environmentBlock(Kernel32(P(call))));
    GuestHeap* heap = Kernel32(P(call)).processHeap;
    // block.size() counts UTF-16 units, so the byte count is doubled.
    const std::uint32_t address = heap->allocate(static_cast<std::uint32_t>(block.size() * 2));
    if (address)
        call.memory().write(address, block.data(), static_cast<std::uint32_t>(block.size() * 2));
    call.setResult(address);
}

void FreeEnvironmentStrings(ApiCall& call) {
    // Succeeds only when the process heap's free accepts the address.
    call.setResult(Kernel32(P(call)).processHeap->free(call.arg(0)) ? 1 : 0);
}

// --- debugging aids

void IsDebuggerPresent(ApiCall& call) {
    call.setResult(P(call).beingDebugged() ? 1 : 0);
}

void OutputDebugStringA(ApiCall& call) {
    const std::uint32_t text = call.arg(0);
    // The length passed includes the terminating NUL: "hi" gives 3.
    if (text)
        P(call).outputDebugString(
            text, static_cast<std::uint32_t>(call.memory().readString(text).size() + 1));
}

void OutputDebugStringW(ApiCall& call) {
    // A debugger gets the ANSI form, as the platform hands it over.
    const std::uint32_t text = call.arg(0);
    if (!text)
        return;
    // The narrowed text goes to the process heap because outputDebugString takes a guest address
    // and a length.
    const std::uint32_t copy = HeapCopy(call, FromWide(call.memory().readWideString(text)));
    if (copy)
        P(call).outputDebugString(
            copy, static_cast<std::uint32_t>(call.memory().readString(copy).size() + 1));
}

// --- exceptions

void SetUnhandledExceptionFilter(ApiCall& call) {
    // Returns the previous filter and installs argument 0; installing 0 removes the filter.
    call.setResult(P(call).topLevelFilter);
    P(call).topLevelFilter = call.arg(0);
}

// Verdicts a guest filter can return. Any value other than continue-search is passed through
// unchanged.
constexpr std::uint32_t kExceptionContinueSearch = 0;
constexpr std::uint32_t kExceptionExecuteHandler = 1;

GuestTask UnhandledExceptionFilter(ApiCall& call) {
    Process& process = P(call);
    // Under a debugger the exception is passed on without running the filter.
    if (process.beingDebugged()) {
        call.setResult(kExceptionContinueSearch);
        co_return;
    }
    if (process.topLevelFilter) {
        // Argument 0 is forwarded as the filter's only argument, and the call suspends until the
        // guest filter returns.
        const std::uint32_t verdict = co_await call.callGuest(process.topLevelFilter, call.arg(0));
        if (verdict != kExceptionContinueSearch) {
            call.setResult(verdict);
            co_return;
        }
    }
    // With no filter, or one that answered continue-search, the result is execute-handler.
    call.setResult(kExceptionExecuteHandler);
}

GuestTask RaiseException(ApiCall& call) {
    ExceptionRecord record;
    record.exceptionCode = call.arg(0);
    // Only the noncontinuable bit of the flags is kept. The parameter count is capped at
    // kExceptionMaximumParameters, and the 4-byte words are read only when the array pointer is
    // non-null.
    record.exceptionFlags = call.arg(1) & kExceptionNoncontinuableFlag;
    record.exceptionAddress = call.trapAddress();
    record.numberParameters = std::min<std::uint32_t>(call.arg(2), kExceptionMaximumParameters);
    if (call.arg(3) && record.numberParameters)
        call.memory().read(call.arg(3), record.exceptionInformation.data(),
                           record.numberParameters * 4);
    // The handlers see the registers of the call, returning to its caller.
    Context context{};
    context.contextFlags = kContextFull | kContextFloatingPoint;
    Cpu& cpu = P(call).cpu();
    // ESP skips the return address and the four stdcall arguments, so an entry stack of 0x0012FF00
    // gives 0x0012FF14. The context is read after both writes so that it holds them.
    cpu.set(Register::Esp, call.entryStack() + 4 + 16);
    cpu.set(Register::Eip, call.returnAddress());
    cpu.readContext(context);
    call.keepRegisters();
    co_await P(call).raise(call, record, context);
}

// Calls the handlers between the top of the chain and `target` with the unwinding
// flag, takes them off the chain, and continues at `targetIp` (or returns).
GuestTask RtlUnwind(ApiCall& call) {
    // A null target means unwinding the whole chain, which adds the exit-unwind bit.
    constexpr std::uint32_t kUnwinding = 0x2;
    constexpr std::uint32_t kExitUnwind = 0x4;
    constexpr std::uint32_t kStatusUnwind = 0xC0000027;
    GuestMemory& memory = call.memory();
    const std::uint32_t target = call.arg(0), targetIp = call.arg(1), returnValue = call.arg(3);
    std::uint32_t recordAddress = call.arg(2);
    const std::uint32_t teb = call.thread().teb();
    // With no caller record, a 20-word record holding kStatusUnwind and the return address goes
    // 0x100 + 80 bytes below the entry stack. ESP moves 16 below it so the guest handlers called
    // next cannot overwrite it. Entry 0x0012FF00 puts the record at 0x0012FDB0 and ESP at
    // 0x0012FDA0.
    if (!recordAddress) {
        const std::uint32_t esp = call.entryStack() - 0x100;
        recordAddress = esp - 80;
        std::uint32_t words[20] = {kStatusUnwind, 0, 0, call.returnAddress(), 0};
        memory.write(recordAddress, words, sizeof words);
        P(call).cpu().set(Register::Esp, recordAddress - 16);
    }
    // The flags word at record + 4 gains the new bits while keeping the bits already set.
    memory.write32(recordAddress + 4, memory.read32(recordAddress + 4) |
                                          (target ? kUnwinding : kUnwinding | kExitUnwind));
    std::uint32_t registration = memory.read32(teb + kTebExceptionList);
    // Each registration holds the next link at +0 and the handler at +4, and 0xFFFFFFFF ends the
    // chain. The TEB head is moved past each frame after its handler returns.
    while (registration != 0xFFFFFFFF && registration != target) {
        const std::uint32_t handler = memory.read32(registration + 4);
        co_await call.callGuest(handler, recordAddress, registration, 0, 0);
        registration = memory.read32(registration);
        memory.write32(teb + kTebExceptionList, registration);
    }
    // With a target IP, execution resumes there with ESP past the arguments and EAX holding
    // argument 3. Otherwise the call returns normally with that value.
    if (targetIp) {
        call.setResult(returnValue);
        call.transfer(targetIp, call.entryStack() + 4 + 16);
        P(call).cpu().set(Register::Eax, returnValue);
    } else {
        call.setResult(returnValue);
    }
}

} // namespace

void AddLoaderAndProcessFunctions(SystemLibrary& k) {
    k.stdcall("GetModuleHandleA", 1, GetModuleHandleA);
    k.stdcall("GetModuleHandleW", 1, GetModuleHandleW);
    k.stdcall("GetModuleFileNameA", 3, GetModuleFileNameA);
    k.stdcall("GetModuleFileNameW", 3, GetModuleFileNameW);
    k.stdcall("GetProcAddress", 2, GetProcAddress);
    // Handlers that wait on the loader, the process or guest code are coroutines, so they register
    // through stdcallRoutine.
    k.stdcallRoutine("LoadLibraryA", 1, LoadLibraryA);
    k.stdcallRoutine("LoadLibraryW", 1, LoadLibraryW);
    k.stdcallRoutine("FreeLibrary", 1, FreeLibrary);
    k.stdcall("DisableThreadLibraryCalls", 1, DisableThreadLibraryCalls);

    k.stdcallRoutine("ExitProcess", 1, ExitProcess);
    k.stdcall("TerminateProcess", 2, TerminateProcess);
    k.stdcall("GetCurrentProcess", 0, GetCurrentProcess);
    k.stdcall("GetCurrentProcessId", 0, GetCurrentProcessId);
    k.stdcall("GetCurrentThread", 0, GetCurrentThread);
    k.stdcall("GetCurrentThreadId", 0, GetCurrentThreadId);
    k.stdcall("GetLastError", 0, GetLastError);
    k.stdcall("SetLastError", 1, SetLastError);
    k.stdcall("GetVersion", 0, GetVersion);
    k.stdcall("GetVersionExA", 1, GetVersionExA);
    k.stdcall("GetSystemInfo", 1, GetSystemInfo);
    k.stdcall("IsProcessorFeaturePresent", 1, IsProcessorFeaturePresent);
    k.stdcall("SetErrorMode", 1, SetErrorMode);

    k.stdcall("GetCommandLineA", 0, GetCommandLineA);
    k.stdcall("GetCommandLineW", 0, GetCommandLineW);
    k.stdcall("GetStartupInfoA", 1, getStartupInfo);
    k.stdcall("GetStartupInfoW", 1, getStartupInfo);

    k.stdcall("GetEnvironmentVariableA", 3, GetEnvironmentVariableA);
    k.stdcall("GetEnvironmentVariableW", 3, GetEnvironmentVariableW);
    k.stdcall("SetEnvironmentVariableA", 2, SetEnvironmentVariableA);
    k.stdcall("GetEnvironmentStrings", 0, GetEnvironmentStringsA);
    k.stdcall("GetEnvironmentStringsA", 0, GetEnvironmentStringsA);
    k.stdcall("GetEnvironmentStringsW", 0, GetEnvironmentStringsW);
    k.stdcall("FreeEnvironmentStringsA", 1, FreeEnvironmentStrings);
    k.stdcall("FreeEnvironmentStringsW", 1, FreeEnvironmentStrings);

    k.stdcall("IsDebuggerPresent", 0, IsDebuggerPresent);
    k.stdcall("OutputDebugStringA", 1, OutputDebugStringA);
    k.stdcall("OutputDebugStringW", 1, OutputDebugStringW);
    // DebugBreak is code inside the library, so its breakpoint trap is raised from guest code.
    k.code("DebugBreak", {0xCC, 0xC3}); // int3; ret

    k.stdcall("SetUnhandledExceptionFilter", 1, SetUnhandledExceptionFilter);
    k.stdcallRoutine("UnhandledExceptionFilter", 1, UnhandledExceptionFilter);
    k.stdcallRoutine("RaiseException", 4, RaiseException);
    k.stdcallRoutine("RtlUnwind", 4, RtlUnwind);
}

void InitializeEnvironment(Kernel32State& state) {
    // Entries without '=' are skipped. Each entry is split at its first '=', so "A=b=c" gives name
    // A and value "b=c", and the order follows environ.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            state.environment.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
}

} // namespace emulator::api
