// What host code throws when the program it serves misbehaves or ends: a memory
// access the program's own code would have faulted on, or the end of the process.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace emulator {

// An access to guest memory that the page protections do not allow; the emulator
// turns it into an access violation of the thread that made the call.
class GuestFault : public std::runtime_error {
public:
    GuestFault(std::uint32_t address, std::uint32_t accessKind)
        : std::runtime_error("guest memory fault"), address(address), accessKind(accessKind) {}
    std::uint32_t address;
    std::uint32_t accessKind; // platform::debugapi::kAccessRead / kAccessWrite / kAccessExecute
};

// Unwinds the host out of the run loop once the process has ended.
struct ProcessExit {
    std::uint32_t exitCode;
};

// The program did something the emulator cannot go on from (an import it does not
// serve, a GUI call); the message says what. The process ends with `exitCode`.
class EmulationStop : public std::runtime_error {
public:
    EmulationStop(const std::string& message, std::uint32_t exitCode)
        : std::runtime_error(message), exitCode(exitCode) {}
    std::uint32_t exitCode;
};

} // namespace emulator
