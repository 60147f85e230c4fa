// The printf family's formatting, with the arguments read from the program's
// stack or va_list. Integers follow the run-time's sizes (long is 32 bits, %I64
// and %ll are 64); floating-point output follows C99, as the host's does.
#pragma once

#include <cstdint>
#include <string>

namespace emulator {
class GuestMemory;
}

namespace emulator::api {

// The variable arguments of a call: consecutive stack slots from an address.
class VarArgs {
public:
    VarArgs(const GuestMemory& memory, std::uint32_t address)
        : memory_(memory), address_(address) {}
    std::uint32_t next32();
    std::uint64_t next64();
    double nextDouble();

private:
    const GuestMemory& memory_;
    std::uint32_t address_;
};

// Formats `format`; %n stores the count so far into the program's memory.
std::string FormatCrt(GuestMemory& memory, const std::string& format, VarArgs& arguments);

} // namespace emulator::api
