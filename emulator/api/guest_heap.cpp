/*
 * Manages blocks in the program's address space while keeping every record in host maps. Memory
 * comes in regions reserved and committed through GuestMemory, and a region's whole range goes
 * onto the free lists when it is added. Free runs are indexed both by address, so neighbours can
 * be joined on free, and by length, so allocate picks the smallest run that fits. Each block
 * records the size the program asked for and the footprint it occupies, so reallocate can often
 * keep the same address.
 */
#include "emulator/api/guest_heap.h"

#include "emulator/core/guest_memory.h"

#include <cstring>

namespace emulator::api {

using namespace platform::debugapi;

namespace {

constexpr std::uint32_t kAlignment = 8;
constexpr std::uint32_t kSlack = 8;
constexpr std::uint32_t kRegionSize = 0x100000;

std::uint32_t footprintFor(std::uint32_t size) {
    // The size is rounded up to the alignment, and the slack is added after it. Examples: 13 bytes
    // take 16 + 8 = 24; 0 bytes count as 1 and take 16.
    return ((std::max<std::uint32_t>(size, 1) + kAlignment - 1) & ~(kAlignment - 1)) + kSlack;
}

} // namespace

GuestHeap::GuestHeap(GuestMemory& memory, std::uint32_t initialSize) : memory_(memory) {
    grow(initialSize);
}

GuestHeap::~GuestHeap() {
    for (const Region& region : regions_)
        memory_.release(region.base);
}

bool GuestHeap::grow(std::uint32_t atLeast) {
    // A new region is at least 1 MiB, or the request plus 64 KiB, rounded up to 64 KiB. Example:
    // 0x180008 needed gives 0x190008, then 0x1A0000.
    const std::uint64_t wanted =
        std::max<std::uint64_t>(kRegionSize, std::uint64_t{atLeast} + kRegionSize / 16);
    if (wanted > 0x7FFF0000)
        return false;
    const auto size = static_cast<std::uint32_t>((wanted + 0xFFFF) & ~std::uint64_t{0xFFFF});
    const auto base = memory_.reserve(0, size, kMemPrivate, kPageReadWrite);
    if (!base)
        return false;
    if (!memory_.commit(*base, size, kPageReadWrite)) {
        memory_.release(*base);
        return false;
    }
    regions_.push_back({*base, size});
    addFree(*base, size);
    return true;
}

void GuestHeap::addFree(std::uint32_t address, std::uint32_t size) {
    // Joins the neighbours on both sides when they are free.
    auto next = freeByAddress_.lower_bound(address);
    if (next != freeByAddress_.end() && next->first == address + size) {
        size += next->second;
        removeFree(next);
    }
    // Looked up again because the run just joined on the right has been erased.
    auto previous = freeByAddress_.lower_bound(address);
    if (previous != freeByAddress_.begin()) {
        --previous;
        if (previous->first + previous->second == address) {
            address = previous->first;
            size += previous->second;
            removeFree(previous);
        }
    }
    freeByAddress_.emplace(address, size);
    freeBySize_.emplace(size, address);
}

void GuestHeap::removeFree(std::map<std::uint32_t, std::uint32_t>::iterator it) {
    // Several runs can share a length, so the one with this address is searched among them.
    auto [first, last] = freeBySize_.equal_range(it->second);
    for (auto s = first; s != last; ++s) {
        if (s->second == it->first) {
            freeBySize_.erase(s);
            break;
        }
    }
    freeByAddress_.erase(it);
}

std::uint32_t GuestHeap::allocate(std::uint32_t size, bool zeroed) {
    if (size > 0x7FFE0000)
        return 0;
    const std::uint32_t needed = footprintFor(size);
    // Best fit: the shortest free run that is at least the footprint.
    auto fit = freeBySize_.lower_bound(needed);
    if (fit == freeBySize_.end()) {
        if (!grow(needed))
            return 0;
        fit = freeBySize_.lower_bound(needed);
    }
    const std::uint32_t address = fit->second;
    const std::uint32_t available = fit->first;
    removeFree(freeByAddress_.find(address));
    // What is left after the block stays free, starting right after its footprint.
    if (available > needed)
        addFree(address + needed, available - needed);
    used_[address] = size;
    footprint_[address] = needed;
    // The whole footprint is cleared, slack included.
    if (zeroed)
        std::memset(memory_.span(address, needed, Access::Write), 0, needed);
    return address;
}

bool GuestHeap::free(std::uint32_t address) {
    auto it = used_.find(address);
    // Unknown addresses, and addresses already freed, are refused here without touching the free
    // lists.
    if (it == used_.end())
        return false;
    used_.erase(it);
    auto footprint = footprint_.find(address);
    addFree(address, footprint->second);
    footprint_.erase(footprint);
    return true;
}

std::uint32_t GuestHeap::reallocate(std::uint32_t address, std::uint32_t size) {
    auto it = used_.find(address);
    if (it == used_.end())
        return 0;
    const std::uint32_t needed = footprintFor(size);
    std::uint32_t& footprint = footprint_[address];
    // Shrinking, or growing within the slack, keeps the footprint unchanged; only the recorded
    // size changes.
    if (needed <= footprint) {
        it->second = size;
        return address;
    }
    // Grows in place into a free run that follows.
    auto next = freeByAddress_.find(address + footprint);
    if (next != freeByAddress_.end() && footprint + next->second >= needed) {
        const std::uint32_t total = footprint + next->second;
        removeFree(next);
        if (total > needed)
            addFree(address + needed, total - needed);
        footprint = needed;
        it->second = size;
        return address;
    }
    const std::uint32_t oldSize = it->second;
    // When this fails, the old block and its contents are untouched.
    const std::uint32_t moved = allocate(size);
    if (!moved)
        return 0;
    // Only the smaller of the old and new sizes is copied; bytes beyond it in a larger block are
    // not set.
    std::memmove(memory_.span(moved, std::min(oldSize, size), Access::Write),
                 memory_.span(address, std::min(oldSize, size)), std::min(oldSize, size));
    free(address);
    return moved;
}

std::optional<std::uint32_t> GuestHeap::blockSize(std::uint32_t address) const {
    auto it = used_.find(address);
    if (it == used_.end())
        return std::nullopt;
    return it->second;
}

} // namespace emulator::api
