/*
 * Copies host strings into program memory in the two ways the platform's functions use. Either
 * they go into a caller's buffer with a size check, or into a fresh block of the process heap.
 * Also turns a program's path into one for the host file system.
 */
#include "emulator/api/guest_strings.h"

#include "emulator/api/kernel32_state.h"
#include "emulator/core/api_call.h"
#include "emulator/core/guest_memory.h"

#include <algorithm>
#include <cctype>

namespace emulator::api {

std::uint32_t CopyToBufferOrNeeded(GuestMemory& memory, std::uint32_t buffer, std::uint32_t size,
                                   const std::string& text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    // Example: "abc" into a buffer of 4 fits and returns 3; into a buffer of 3 nothing is written
    // and 4 is returned.
    if (length + 1 > size)
        return length + 1;
    memory.writeString(buffer, text);
    return length;
}

std::uint32_t CopyToBufferOrNeeded(GuestMemory& memory, std::uint32_t buffer, std::uint32_t size,
                                   const std::u16string& text) {
    // Here the size and the result are in 16-bit characters, not bytes.
    const auto length = static_cast<std::uint32_t>(text.size());
    if (length + 1 > size)
        return length + 1;
    WriteWide(memory, buffer, text);
    return length;
}

void WriteWide(GuestMemory& memory, std::uint32_t address, const std::u16string& text) {
    // Two bytes per character, and the terminating NUL is included.
    memory.write(address, text.c_str(), static_cast<std::uint32_t>((text.size() + 1) * 2));
}

std::uint32_t HeapCopy(ApiCall& call, const std::string& text) {
    GuestHeap* heap = Kernel32(call.process()).processHeap;
    // When the process heap cannot supply a block, nothing is written and 0 is returned.
    const std::uint32_t address = heap->allocate(static_cast<std::uint32_t>(text.size() + 1));
    if (address)
        call.memory().writeString(address, text);
    return address;
}

std::uint32_t HeapCopy(ApiCall& call, const std::u16string& text) {
    GuestHeap* heap = Kernel32(call.process()).processHeap;
    const std::uint32_t address = heap->allocate(static_cast<std::uint32_t>((text.size() + 1) * 2));
    if (address)
        WriteWide(call.memory(), address, text);
    return address;
}

std::string HostPath(const std::string& programPath) {
    std::string path = programPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Example: "C:\dir\f.txt" becomes "/dir/f.txt" and "C:" becomes "/"; "C:name" becomes the
    // relative "name".
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        path = path.size() == 2 ? std::string("/") : path.substr(2);
    return path;
}

} // namespace emulator::api
