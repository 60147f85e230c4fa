// The program's 32-bit address space with the page rules of the platform it was
// built for: reservations at 64K granularity, committed pages with protections,
// region queries. The pages live in host memory shared with the CPU emulator, so
// host code reads and writes them directly, with the protections checked. The
// processor's page tables follow every change of protection.
#pragma once

#include "emulator/core/page_table.h"
#include "emulator/core/unicorn_mapping.h"
#include "platform/debugapi/debug_types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct uc_struct;

namespace emulator {

enum class Access { Read, Write, Execute };

class GuestMemory {
public:
    static constexpr std::uint32_t kPageSize = 0x1000;
    static constexpr std::uint32_t kAllocationGranularity = 0x10000;
    static constexpr std::uint32_t kLowestAddress = 0x00010000;
    static constexpr std::uint32_t kUserSpaceEnd = 0x7FFF0000;

    explicit GuestMemory(uc_struct* uc);
    ~GuestMemory();
    GuestMemory(const GuestMemory&) = delete;
    GuestMemory& operator=(const GuestMemory&) = delete;

    // Whether pages without an execute protection may still run code; true for
    // programs that do not declare themselves compatible with execution prevention.
    void setReadImpliesExecute(bool value);

    // Reserves `size` bytes at `address`, or anywhere at or above `lowest` when
    // `address` is 0. Returns the base, or nullopt when the range is taken.
    std::optional<std::uint32_t> reserve(std::uint32_t address, std::uint32_t size,
                                         std::uint32_t type, std::uint32_t protect,
                                         std::uint32_t lowest = kLowestAddress);
    // Commits pages of one reservation (already committed pages take the new
    // protection); new pages read as zeros.
    bool commit(std::uint32_t address, std::uint32_t size, std::uint32_t protect);
    bool decommit(std::uint32_t address, std::uint32_t size);
    bool release(std::uint32_t base);
    bool protect(std::uint32_t address, std::uint32_t size, std::uint32_t newProtect,
                 std::uint32_t& oldProtect);
    bool query(std::uint32_t address, platform::debugapi::MemoryBasicInformation& info) const;
    // The protection of the page holding the address; 0 when not committed.
    std::uint32_t pageProtection(std::uint32_t address) const;

    // Reads and writes as the program's own code would make them: a page that does
    // not allow the access throws GuestFault.
    void read(std::uint32_t address, void* buffer, std::uint32_t size) const;
    void write(std::uint32_t address, const void* buffer, std::uint32_t size);
    std::uint8_t read8(std::uint32_t address) const;
    std::uint16_t read16(std::uint32_t address) const;
    std::uint32_t read32(std::uint32_t address) const;
    std::uint64_t read64(std::uint32_t address) const;
    double readDouble(std::uint32_t address) const;
    void write8(std::uint32_t address, std::uint8_t value);
    void write16(std::uint32_t address, std::uint16_t value);
    void write32(std::uint32_t address, std::uint32_t value);
    void write64(std::uint32_t address, std::uint64_t value);
    void writeDouble(std::uint32_t address, double value);
    // A NUL-terminated string; throws when it runs into a page that cannot be read.
    std::string readString(std::uint32_t address, std::size_t maxLength = 1 << 20) const;
    std::u16string readWideString(std::uint32_t address, std::size_t maxLength = 1 << 20) const;
    // Writes the bytes and a NUL.
    void writeString(std::uint32_t address, const std::string& text);
    // Host memory for [address, address + size) when all of it lies in one reservation
    // and allows the access; throws GuestFault otherwise. Valid until the pages change.
    std::uint8_t* span(std::uint32_t address, std::uint32_t size, Access access);
    const std::uint8_t* span(std::uint32_t address, std::uint32_t size) const;
    // The largest n <= limit such that [address, address + n) may be read in one
    // span; throws when not even the first byte can be read.
    std::uint32_t readableRun(std::uint32_t address, std::uint32_t limit) const;

    // Reads and writes for the debugger: the whole length or nothing. Reads need
    // readable pages; writes any committed page that is neither no-access nor guard.
    bool debugRead(std::uint32_t address, void* buffer, std::uint32_t size) const;
    bool debugWrite(std::uint32_t address, const void* buffer, std::uint32_t size);

    // Writes committed pages whatever their protection (the loader, the emulator's
    // own records in the program's memory).
    void poke(std::uint32_t address, const void* buffer, std::uint32_t size);
    void poke32(std::uint32_t address, std::uint32_t value) { poke(address, &value, 4); }

    // When the address lies in a guard page: takes the guard away and returns true.
    bool takeGuardPage(std::uint32_t address);

    PageTable& pageTable() { return pageTable_; }
    // Unicorn found no region for a data access at `address`: maps a filler there,
    // so that the access goes on to the page tables, which refuse it exactly.
    bool coverForFault(std::uint64_t address) { return mapping_.fillGap(address); }

private:
    struct Reservation {
        std::uint32_t base = 0;
        std::uint32_t size = 0;
        std::uint32_t allocationProtect = 0;
        std::uint32_t type = 0;
        std::uint8_t* host = nullptr;
        std::vector<std::uint32_t> pages; // protection per page, 0 when not committed
        std::vector<bool> executable;     // Unicorn's execute permission per page
    };

    Reservation* find(std::uint32_t address);
    const Reservation* find(std::uint32_t address) const;
    bool executable(std::uint32_t protect) const;
    void applyExecutable(Reservation& r, std::uint32_t first, std::uint32_t last);
    // Brings the page tables and Unicorn in line with r.pages[first..last];
    // `changedCommitted` when pages that were committed changed protection.
    void setPages(Reservation& r, std::uint32_t first, std::uint32_t last, bool changedCommitted);
    void forgetCode(std::uint32_t address, std::uint32_t size);
    void forgetWrittenCode(std::uint32_t address, std::uint32_t size);
    // Checks each page of the range; throws GuestFault at the first that refuses.
    void check(std::uint32_t address, std::uint32_t size, Access access) const;
    template <typename Copy>
    bool copyPieces(std::uint32_t address, std::uint32_t size, bool (*allowed)(std::uint32_t),
                    Copy copy) const;

    uc_struct* uc_;
    PageTable pageTable_;
    UnicornMapping mapping_;
    bool readImpliesExecute_ = false;
    std::map<std::uint32_t, Reservation> reservations_;
};

// Whether a page protection allows an access.
bool ProtectionAllows(std::uint32_t protect, Access access);
// Whether a value is one of the page protections (with its modifiers).
bool IsValidProtection(std::uint32_t protect);

} // namespace emulator
