// A heap in the program's memory (the process heap, HeapCreate heaps, malloc).
// Its bookkeeping stays on the host side, so a program that writes past a block
// cannot damage it; blocks are 8-byte aligned with 8 bytes of slack after each,
// as the platform's heap headers leave.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace emulator {
class GuestMemory;
}

namespace emulator::api {

class GuestHeap {
public:
    explicit GuestHeap(GuestMemory& memory, std::uint32_t initialSize = 0x100000);
    ~GuestHeap();
    GuestHeap(const GuestHeap&) = delete;
    GuestHeap& operator=(const GuestHeap&) = delete;

    // The address a handle to this heap has: the base of its first region.
    std::uint32_t handle() const { return regions_.empty() ? 0 : regions_.front().base; }

    // A block of at least `size` bytes (zeroed when asked), or 0 when memory runs out.
    std::uint32_t allocate(std::uint32_t size, bool zeroed = false);
    // False for an address that is not a block of this heap.
    bool free(std::uint32_t address);
    // The block's new address (the old one when it could grow or shrink in place), or
    // 0 on failure, which leaves the old block as it was.
    std::uint32_t reallocate(std::uint32_t address, std::uint32_t size);
    std::optional<std::uint32_t> blockSize(std::uint32_t address) const;
    bool owns(std::uint32_t address) const { return used_.count(address) != 0; }

private:
    struct Region {
        std::uint32_t base;
        std::uint32_t size;
    };
    bool grow(std::uint32_t atLeast);
    void addFree(std::uint32_t address, std::uint32_t size);
    void removeFree(std::map<std::uint32_t, std::uint32_t>::iterator it);

    GuestMemory& memory_;
    std::vector<Region> regions_;
    std::map<std::uint32_t, std::uint32_t> used_;          // block -> size asked for
    std::map<std::uint32_t, std::uint32_t> footprint_;     // block -> bytes it occupies
    std::map<std::uint32_t, std::uint32_t> freeByAddress_; // free run -> length
    std::multimap<std::uint32_t, std::uint32_t> freeBySize_;
};

} // namespace emulator::api
