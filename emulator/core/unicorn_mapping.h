// The address space as Unicorn sees it. Unicorn 2.0.1 checks every access
// against its own regions, by virtual address, before the page tables are
// consulted, and a fault found that way leaves EIP and the flags stale. So
// Unicorn's regions allow reading and writing everywhere an access may go, and
// the page tables alone refuse, inside the processor, exactly: each reservation is
// a region over its host memory, readable and writable whatever its pages'
// protections; an access to an address Unicorn has no region for gets a filler
// region around it (from its hook, before the access goes on) that no
// translation ever reaches. Only execute permission is Unicorn's, as 32-bit
// paging has none: a fetch it refuses stops at the start of a block, where the
// state is exact.
//
// Costs: mapping and unmapping a reservation; unmapping takes time in proportion
// to its size. Changing execute permission inside a reservation splits its
// region, also in proportion to its size.
#pragma once

#include <cstdint>
#include <map>

struct uc_struct;

namespace emulator {

class UnicornMapping {
public:
    explicit UnicornMapping(uc_struct* uc);
    ~UnicornMapping();
    UnicornMapping(const UnicornMapping&) = delete;
    UnicornMapping& operator=(const UnicornMapping&) = delete;

    // A reservation in user space; `host` holds its bytes. Fillers in the way go.
    void addReservation(std::uint32_t base, std::uint32_t size, std::uint8_t* host,
                        bool executable);
    void removeReservation(std::uint32_t base, std::uint32_t size);
    void setExecutable(std::uint32_t address, std::uint32_t size, bool executable);

    // For a data access Unicorn has no region for: maps a filler over the free
    // part of the 64K around `address`. False when there is nothing to fill.
    bool fillGap(std::uint64_t address);

private:
    uc_struct* uc_;
    std::uint8_t* void_ = nullptr;                  // 4 GB never touched, behind the fillers
    std::map<std::uint64_t, std::uint64_t> fillers_; // start -> end
};

} // namespace emulator
