// The x86 page tables the emulated processor translates through: an identity
// mapping of user space whose entries follow the page protections, so that an
// access they refuse raises a page fault inside the processor, which reports the
// faulting instruction exactly (Unicorn's own protection checks leave EIP and the
// flags stale). Execute permission stays with Unicorn's checks: 32-bit paging
// has no no-execute bit.
//
// The tables live in guest physical memory above user space, where no virtual
// address reaches them. Entries change by plain host writes; the processor's TLB
// keeps old translations until flushTranslations(), which callers owe after
// taking access away.
#pragma once

#include <cstdint>

struct uc_struct;

namespace emulator {

class PageTable {
public:
    // Physical addresses of the directory and tables: beyond every user address.
    static constexpr std::uint32_t kPhysicalBase = 0x80000000;
    static constexpr std::uint64_t kPhysicalEnd = kPhysicalBase + 0x204000;

    explicit PageTable(uc_struct* uc);
    ~PageTable();
    PageTable(const PageTable&) = delete;
    PageTable& operator=(const PageTable&) = delete;

    // The value of CR3 for running the program.
    std::uint32_t directory() const { return kPhysicalBase; }
    // The value of CR3 under which every page reads as usual but none can be
    // written: a probe runs an instruction there without changing memory.
    std::uint32_t readOnlyDirectory() const;

    // Maps `count` pages from `address` (page-aligned, below 2 GB) as `protect`
    // allows: present when readable, writable when writable; 0 or a guard page
    // makes them absent.
    void set(std::uint32_t address, std::uint32_t count, std::uint32_t protect);
    // For a probe: the page, anywhere in the 4 GB, reads as zeros from a scratch
    // frame and cannot be written; touched() tells afterwards whether anything
    // read it. returnScratch() puts back what `protect` gives (nothing above user
    // space).
    void lendScratch(std::uint32_t page);
    bool touched(std::uint32_t page) const;
    void returnScratch(std::uint32_t page, std::uint32_t protect);

    // Drops every translation the processor has cached.
    void flushTranslations();

private:
    std::uint32_t& entry(std::uint32_t page) const;

    uc_struct* uc_;
    // Directory, read-only directory, a spare table for probes above user space,
    // then the tables of user space.
    std::uint32_t* tables_ = nullptr;
    std::uint8_t* scratch_ = nullptr; // the frame a probe reads
};

} // namespace emulator
