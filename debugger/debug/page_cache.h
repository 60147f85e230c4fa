// Reads of a stopped debuggee through its 4 KB pages, each read once: one look
// at a stop (a stack walk, the values of the displays) costs a few page reads
// instead of a round trip to the debuggee per word. A page that cannot be read
// whole is read directly, request by request. Valid only while the debuggee
// stays stopped; nothing here locks.
#pragma once

#include "debugger/dbginfo/debug_info.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace scrib::dbg {

class PageCache {
public:
    static constexpr std::uint32_t kPageSize = 4096;

    explicit PageCache(MemoryReader read) : read_(std::move(read)) {}

    // The whole length or false, as the reader it wraps.
    bool read(std::uint32_t address, void* buffer, std::size_t size);

private:
    const std::vector<std::uint8_t>* page(std::uint32_t base);

    MemoryReader read_;
    std::map<std::uint32_t, std::optional<std::vector<std::uint8_t>>> pages_;
};

} // namespace scrib::dbg
