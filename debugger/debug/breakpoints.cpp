/*
 * Keeps, per patched address, the program's own byte and a count of the breakpoints holding it, so
 * arm writes 0xCC only for the first holder and disarm restores only after the last; the byte
 * reads and writes go through the ByteAccess callbacks given at construction. BreakpointTable
 * numbers breakpoints from a counter and searches its list front to back, so the newest match
 * wins.
 */
#include "debugger/debug/breakpoints.h"

#include <algorithm>
#include <cassert>

namespace scrib::dbg {

namespace {
constexpr std::uint8_t kInt3 = 0xCC;
}

bool CodePatches::arm(std::uint32_t address) {
    auto found = patches_.find(address);
    if (found != patches_.end()) {
        ++found->second.holders;
        return true;
    }
    const auto original = access_.read(address);
    // A byte that is already 0xCC is recorded without a write, and disarm then skips the restore
    // as well; a failed read or write records nothing.
    if (!original || (*original != kInt3 && !access_.write(address, kInt3)))
        return false;
    patches_[address] = {*original, 1};
    return true;
}

bool CodePatches::disarm(std::uint32_t address) {
    auto found = patches_.find(address);
    assert(found != patches_.end() && "disarming an address no breakpoint holds");
    if (--found->second.holders > 0)
        return true;
    const std::uint8_t original = found->second.original;
    patches_.erase(found);
    // Only the last holder reaches here; an original of 0xCC needs no write.
    return original == kInt3 || access_.write(address, original);
}

void CodePatches::showOriginal(std::uint32_t address, std::span<std::uint8_t> bytes) const {
    // Patches are sorted by address: from the first at or above the start, offsets are used until
    // one falls past the buffer; with address 0x1000 and 16 bytes, a patch at 0x1005 fills
    // bytes[5].
    for (auto it = patches_.lower_bound(address);
         it != patches_.end() && it->first - address < bytes.size(); ++it)
        bytes[it->first - address] = it->second.original;
}

Breakpoint& BreakpointTable::add(Breakpoint breakpoint) {
    breakpoint.number = nextNumber_++;
    list_.push_front(breakpoint);
    return list_.front();
}

void BreakpointTable::remove(const Breakpoint& breakpoint) {
    // Matches by identity, not by value, so only that very element goes; a std::list keeps the
    // references add returns valid while others are removed.
    list_.remove_if([&](const Breakpoint& b) { return &b == &breakpoint; });
}

Breakpoint* BreakpointTable::at(std::uint32_t address) {
    const auto found =
        std::ranges::find_if(list_, [&](const Breakpoint& b) { return b.address == address; });
    return found == list_.end() ? nullptr : &*found;
}

Breakpoint* BreakpointTable::at(std::uint32_t address, std::uint32_t flags) {
    const auto found = std::ranges::find_if(list_, [&](const Breakpoint& b) {
        return b.address == address && (b.flags & flags) == flags;
    });
    return found == list_.end() ? nullptr : &*found;
}

} // namespace scrib::dbg
