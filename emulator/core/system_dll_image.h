// Turns a SystemLibrary into a PE image with real headers, sections and an export
// directory. Each host function gets a stub in .text: an "int 2Eh" that traps to
// the emulator, then the function's return ("ret N"; a function returning a double
// first loads it onto the x87 stack from the thread's TEB).
#pragma once

#include "emulator/core/system_library.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace emulator {

// The interrupt vector of the stubs' trap.
constexpr std::uint32_t kTrapVector = 0x2E;
constexpr std::uint32_t kTrapInstructionLength = 2;
// Where in the TEB a host function leaves a double result for its stub to load.
constexpr std::uint32_t kTebDoubleResult = 0x1000;

struct SystemDllImage {
    std::vector<std::uint8_t> file;
    // RVA of each stub's trap instruction, and the entry it serves.
    std::unordered_map<std::uint32_t, const SystemEntry*> traps;
    // RVA of every entry by name, exported or not.
    std::unordered_map<std::string, std::uint32_t> entryRvas;
};

SystemDllImage BuildSystemDllImage(const SystemLibrary& library);

} // namespace emulator
