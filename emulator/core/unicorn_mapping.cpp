/*
 * Keeps Unicorn's memory regions in step with the emulated address space. The constructor reserves
 * 4 GB of host memory with MAP_NORESERVE. Fillers are mapped over slices of it at the same offsets
 * as their guest addresses, and fillers_ records them so that addReservation can unmap any that a
 * new reservation overlaps. Reservations instead map the caller's host buffer.
 */
#include "emulator/core/unicorn_mapping.h"

#include <algorithm>
#include <stdexcept>
#include <sys/mman.h>
#include <unicorn/unicorn.h>

namespace emulator {

namespace {

constexpr std::uint64_t kAddressSpace = 0x100000000ull;
constexpr std::uint64_t kFillerGranule = 0x10000;
constexpr std::uint32_t kReadWrite = UC_PROT_READ | UC_PROT_WRITE;

std::uint32_t permissions(bool executable) {
    return executable ? kReadWrite | UC_PROT_EXEC : kReadWrite;
}

} // namespace

UnicornMapping::UnicornMapping(uc_struct* uc) : uc_(uc) {
    void* host = mmap(nullptr, kAddressSpace, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (host == MAP_FAILED)
        throw std::runtime_error("no address space for the emulated process");
    void_ = static_cast<std::uint8_t*>(host);
}

UnicornMapping::~UnicornMapping() {
    munmap(void_, kAddressSpace);
}

void UnicornMapping::addReservation(std::uint32_t base, std::uint32_t size, std::uint8_t* host,
                                    bool executable) {
    const std::uint64_t end = std::uint64_t{base} + size;
    auto filler = fillers_.upper_bound(base);
    // A filler starting below base still overlaps when its end lies past base, so the scan starts
    // one earlier. Example: a filler over 0x10000 to 0x20000 and base 0x18000, so that filler is
    // unmapped.
    if (filler != fillers_.begin() && std::prev(filler)->second > base)
        --filler;
    while (filler != fillers_.end() && filler->first < end) {
        uc_mem_unmap(uc_, filler->first, filler->second - filler->first);
        filler = fillers_.erase(filler);
    }
    if (uc_mem_map_ptr(uc_, base, size, permissions(executable), host) != UC_ERR_OK)
        throw std::runtime_error("cannot map a reservation");
}

void UnicornMapping::removeReservation(std::uint32_t base, std::uint32_t size) {
    uc_mem_unmap(uc_, base, size);
}

void UnicornMapping::setExecutable(std::uint32_t address, std::uint32_t size, bool executable) {
    uc_mem_protect(uc_, address, size, permissions(executable));
}

bool UnicornMapping::fillGap(std::uint64_t address) {
    // Example: address 0x12345 gives the window 0x10000 to 0x20000. A region ending at 0x11FFF
    // raises start to 0x12000, and one beginning at 0x18000 lowers end to it, so the filler covers
    // 0x12000 up to 0x18000.
    std::uint64_t start = address & ~(kFillerGranule - 1);
    std::uint64_t end = std::min(start + kFillerGranule, kAddressSpace);
    uc_mem_region* regions = nullptr;
    std::uint32_t count = 0;
    if (uc_mem_regions(uc_, &regions, &count) != UC_ERR_OK)
        return false;
    bool free = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t first = regions[i].begin, last = regions[i].end; // inclusive
        if (last < start || first >= end)
            continue;
        // A region containing the address means it is already mapped, and nothing is filled.
        if (first <= address && address <= last)
            free = false;
        else if (last < address)
            start = std::max(start, last + 1);
        else
            end = std::min(end, first);
    }
    uc_free(regions);
    if (!free || uc_mem_map_ptr(uc_, start, end - start, kReadWrite, void_ + start) != UC_ERR_OK)
        return false;
    fillers_.emplace(start, end);
    return true;
}

} // namespace emulator
