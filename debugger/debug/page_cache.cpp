/*
 * Serves debuggee reads from 4096-byte pages, each fetched once through the wrapped reader and
 * kept in pages_ even when the fetch failed. A request that touches a failed page goes whole to
 * the wrapped reader.
 */
#include "debugger/debug/page_cache.h"

#include <cstring>

namespace scrib::dbg {

const std::vector<std::uint8_t>* PageCache::page(std::uint32_t base) {
    auto found = pages_.find(base);
    if (found == pages_.end()) {
        std::vector<std::uint8_t> bytes(kPageSize);
        const bool whole = read_(base, bytes.data(), bytes.size());
        // A failed fetch is stored as an empty optional, so that page is not fetched again.
        found = pages_.emplace(base, whole ? std::optional(std::move(bytes)) : std::nullopt).first;
    }
    return found->second ? &*found->second : nullptr;
}

bool PageCache::read(std::uint32_t address, void* buffer, std::size_t size) {
    if (size == 0)
        return true;
    if (static_cast<std::uint64_t>(address) + size > 0x1'0000'0000ULL)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t at = address;
    std::size_t left = size;
    while (left > 0) {
        // Example: address 0x1FFE with size 4 takes 2 bytes at offset 0xFFE of page 0x1000, then 2
        // bytes of page 0x2000.
        const std::uint32_t base = at & ~(kPageSize - 1);
        const std::size_t offset = at - base;
        const std::size_t chunk = std::min<std::size_t>(left, kPageSize - offset);
        const std::vector<std::uint8_t>* bytes = page(base);
        if (!bytes) // part of the page is not there: ask for just these bytes
            return read_(address, buffer, size);
        std::memcpy(out, bytes->data() + offset, chunk);
        out += chunk;
        at += static_cast<std::uint32_t>(chunk);
        left -= chunk;
    }
    return true;
}

} // namespace scrib::dbg
