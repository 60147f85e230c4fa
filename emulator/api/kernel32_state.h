// What kernel32.dll keeps per process: the standard handles, the heaps, the TLS
// slots in use and the environment.
#pragma once

#include "emulator/api/guest_heap.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace emulator {
class Process;
struct LoadedModule;
} // namespace emulator

namespace emulator::api {

struct Kernel32State {
    std::uint32_t standardHandles[3] = {}; // input, output, error
    GuestHeap* processHeap = nullptr;
    std::map<std::uint32_t, std::unique_ptr<GuestHeap>> heaps; // by handle
    std::bitset<64> tlsSlots;
    std::vector<std::pair<std::string, std::string>> environment;
};

Kernel32State& Kernel32(Process& process);
GuestHeap* HeapFromHandle(Process& process, std::uint32_t handle);

// Copies this process's environment for the program.
void InitializeEnvironment(Kernel32State& state);

// Sets up the standard handles, the process heap and the environment.
void InitializeKernel32(Process& process, const LoadedModule& module);
void FinishKernel32(Process& process);

} // namespace emulator::api
