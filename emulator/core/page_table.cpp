/*
 * Builds two-level x86 page tables in one host block that Unicorn maps as physical memory at
 * kPhysicalBase: a writable directory, a read-only directory sharing the same tables, a spare
 * table for addresses above 2 GB, and 512 tables for user space. set rewrites entries from a
 * protection value. lendScratch points one page at a single scratch frame mapped just past the
 * block, touched reports whether the processor used it, and returnScratch restores it.
 * flushTranslations makes Unicorn drop cached translations after entries change.
 */
#include "emulator/core/page_table.h"

#include "emulator/core/guest_memory.h"

#include <cassert>
#include <stdexcept>
#include <sys/mman.h>
#include <unicorn/unicorn.h>

namespace emulator {

namespace {

constexpr std::uint32_t kPageSize = GuestMemory::kPageSize;
constexpr std::uint32_t kEntriesPerTable = 1024;
constexpr std::uint32_t kUserTables = 512; // 2 GB of 4 MB tables
constexpr std::uint32_t kReadOnlyDirectoryOffset = kPageSize;
constexpr std::uint32_t kSpareTableOffset = 2 * kPageSize;
constexpr std::uint32_t kTablesOffset = 3 * kPageSize;
// Layout: directory, read-only directory, spare table, then the user tables, 515 pages in all; the
// scratch frame follows the block and ends at kPhysicalEnd.
constexpr std::uint32_t kBlockSize = kTablesOffset + kUserTables * kPageSize;
constexpr std::uint32_t kScratchFrame = PageTable::kPhysicalBase + kBlockSize;
static_assert(kScratchFrame + kPageSize == PageTable::kPhysicalEnd);

constexpr std::uint32_t kPresent = 0x01;
constexpr std::uint32_t kWritable = 0x02;
constexpr std::uint32_t kUser = 0x04;
constexpr std::uint32_t kAccessed = 0x20;
constexpr std::uint32_t kDirty = 0x40;

void* mapHost(std::size_t size) {
    // Anonymous pages read as zero, so every table entry starts out not present.
    void* host = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (host == MAP_FAILED)
        throw std::runtime_error("no memory for the page tables");
    return host;
}

// Addresses at or above 512 * 1024 pages, i.e. 2 GB, fall outside the user tables.
bool aboveUserSpace(std::uint32_t page) {
    return page / kPageSize >= kUserTables * kEntriesPerTable;
}

} // namespace

PageTable::PageTable(uc_struct* uc) : uc_(uc) {
    tables_ = static_cast<std::uint32_t*>(mapHost(kBlockSize));
    scratch_ = static_cast<std::uint8_t*>(mapHost(kPageSize));
    if (uc_mem_map_ptr(uc_, kPhysicalBase, kBlockSize, UC_PROT_READ | UC_PROT_WRITE, tables_) !=
            UC_ERR_OK ||
        uc_mem_map_ptr(uc_, kScratchFrame, kPageSize, UC_PROT_READ | UC_PROT_WRITE, scratch_) !=
            UC_ERR_OK)
        throw std::runtime_error("cannot map the page tables");
    // Directory entries are set once; the accessed bits are set ahead so that the
    // processor never writes to the tables.
    std::uint32_t* directory = tables_;
    std::uint32_t* readOnly = tables_ + kReadOnlyDirectoryOffset / 4;
    for (std::uint32_t i = 0; i < kUserTables; ++i) {
        const std::uint32_t table = kPhysicalBase + kTablesOffset + i * kPageSize;
        directory[i] = table | kPresent | kWritable | kUser | kAccessed;
        // Both directories point at the same tables and differ only in the writable bit, so no
        // user page is writable through the read-only directory.
        readOnly[i] = table | kPresent | kUser | kAccessed;
    }
}

PageTable::~PageTable() {
    munmap(tables_, kBlockSize);
    munmap(scratch_, kPageSize);
}

std::uint32_t PageTable::readOnlyDirectory() const {
    return kPhysicalBase + kReadOnlyDirectoryOffset;
}

std::uint32_t& PageTable::entry(std::uint32_t page) const {
    if (aboveUserSpace(page))
        return tables_[kSpareTableOffset / 4 + (page / kPageSize) % kEntriesPerTable];
    return tables_[kTablesOffset / 4 + page / kPageSize];
}

void PageTable::set(std::uint32_t address, std::uint32_t count, std::uint32_t protect) {
    assert(address % kPageSize == 0);
    assert(!aboveUserSpace(address + (count ? count - 1 : 0) * kPageSize));
    std::uint32_t flags = 0;
    // Without read access the present bit is never set, so the page faults on any access; readable
    // pages are marked accessed and dirty in advance.
    if (ProtectionAllows(protect, Access::Read))
        flags = kPresent | kUser | kAccessed | kDirty;
    if (ProtectionAllows(protect, Access::Write))
        flags |= kWritable;
    std::uint32_t* first = &entry(address);
    for (std::uint32_t i = 0; i < count; ++i, address += kPageSize)
        first[i] = flags ? address | flags : 0;
}

void PageTable::lendScratch(std::uint32_t page) {
    if (aboveUserSpace(page)) {
        // The spare table stands in for the table of that part of kernel space.
        const std::uint32_t table = kPhysicalBase + kSpareTableOffset;
        tables_[page >> 22] = table | kPresent | kWritable | kUser | kAccessed;
        tables_[kReadOnlyDirectoryOffset / 4 + (page >> 22)] = table | kPresent | kUser | kAccessed;
    }
    // The scratch entry is present but not accessed, so touched later tells whether the processor
    // reached it; it is never writable.
    entry(page) = kScratchFrame | kPresent | kUser;
}

bool PageTable::touched(std::uint32_t page) const {
    return entry(page) & kAccessed;
}

void PageTable::returnScratch(std::uint32_t page, std::uint32_t protect) {
    if (aboveUserSpace(page)) {
        entry(page) = 0;
        // Clearing both directory slots detaches the spare table again.
        tables_[page >> 22] = 0;
        tables_[kReadOnlyDirectoryOffset / 4 + (page >> 22)] = 0;
        return;
    }
    set(page, 1, protect);
}

void PageTable::flushTranslations() {
    // Unicorn flushes the TLB whenever protections change, even to the same ones;
    // CR3 writes do not flush it.
    uc_mem_protect(uc_, kScratchFrame, kPageSize, UC_PROT_READ | UC_PROT_WRITE);
}

} // namespace emulator
