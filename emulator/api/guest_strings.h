// Passing text between host functions and the program's buffers, as the
// platform's functions do it.
#pragma once

#include <cstdint>
#include <string>

namespace emulator {
class ApiCall;
class GuestMemory;
} // namespace emulator

namespace emulator::api {

// Copies text and a NUL into a buffer of `size` characters. Returns the length
// copied when it fits, otherwise the size the buffer needs (counting the NUL), as
// GetCurrentDirectory and GetEnvironmentVariable do.
std::uint32_t CopyToBufferOrNeeded(GuestMemory& memory, std::uint32_t buffer, std::uint32_t size,
                                   const std::string& text);
std::uint32_t CopyToBufferOrNeeded(GuestMemory& memory, std::uint32_t buffer, std::uint32_t size,
                                   const std::u16string& text);
// A copy of the text (and a NUL) in the process heap; 0 when out of memory.
std::uint32_t HeapCopy(ApiCall& call, const std::string& text);
std::uint32_t HeapCopy(ApiCall& call, const std::u16string& text);
void WriteWide(GuestMemory& memory, std::uint32_t address, const std::u16string& text);

// A path as the program wrote it, for this platform's file system: backslashes
// become slashes and a drive letter goes.
std::string HostPath(const std::string& programPath);

} // namespace emulator::api
