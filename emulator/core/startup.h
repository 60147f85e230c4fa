// The loader's part of kernel32.dll: where a process and a thread begin, where
// they end when their start function returns, the return point of calls the host
// makes into the program, and the breakpoint of a debugged process's start.
#pragma once

#include "emulator/core/guest_task.h"

#include <cstdint>

namespace emulator {

class ApiCall;
class SystemLibrary;
struct LoadedModule;

void AddLoaderEntries(SystemLibrary& kernel32);

constexpr std::uint32_t kDllProcessDetach = 0;
constexpr std::uint32_t kDllProcessAttach = 1;
constexpr std::uint32_t kDllThreadAttach = 2;
constexpr std::uint32_t kDllThreadDetach = 3;

// Calls a module's TLS callbacks and (for a DLL) its entry point with a reason;
// `accepted` is false when the entry point refuses.
GuestTask NotifyModule(ApiCall& call, LoadedModule& module, std::uint32_t reason,
                       std::uint32_t reserved, bool& accepted);

} // namespace emulator
