/*
 * Keeps the program's address space as an ordered map of reservations, each backed by one private
 * anonymous host mapping and a per-page protection vector in which 0 means reserved but not
 * committed. Every change of protection goes through setPages or decommit, which update the page
 * table and Unicorn's execute permissions, and drop translated code when pages may have lost
 * rights. Host reads and writes check the protections page by page, then copy through span, which
 * turns a guest address into a host pointer. Writes that reach a page that can execute drop the
 * translated code for that range.
 */
#include "emulator/core/guest_memory.h"

#include "emulator/core/guest_fault.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unicorn/unicorn.h>

namespace emulator {

using namespace platform::debugapi;

namespace {

// Bits that may be combined with a base protection. IsValidProtection strips them before matching
// the base value, and ProtectionAllows looks only at the low byte.
constexpr std::uint32_t kProtectionModifiers = kPageGuard | kPageNoCache | kPageWriteCombine;

// Rounds down to the start of the page; for example, 0x12345 becomes 0x12000.
std::uint32_t pageOf(std::uint32_t address) {
    return address & ~(GuestMemory::kPageSize - 1);
}

// Pages [first, last] touched by [address, address + size), size > 0.
std::uint64_t endOf(std::uint32_t address, std::uint32_t size) {
    // Computed in 64 bits so that a range ending at or past 4 GiB stays comparable instead of
    // wrapping to a small value.
    return std::uint64_t{address} + size;
}

bool readablePage(std::uint32_t protect) {
    return ProtectionAllows(protect, Access::Read);
}

bool writablePageForDebugger(std::uint32_t protect) {
    // Unlike readablePage, this accepts read-only and execute-only pages. It refuses pages that
    // are uncommitted (0), guarded, or no-access.
    return protect != 0 && !(protect & kPageGuard) && (protect & 0xFF) != kPageNoAccess;
}

// Maps an Access to the access-kind constants that GuestFault carries.
std::uint32_t accessKind(Access access) {
    switch (access) {
    case Access::Write:
        return kAccessWrite;
    case Access::Execute:
        return kAccessExecute;
    default:
        return kAccessRead;
    }
}

} // namespace

// Returns false for uncommitted and guard pages, whatever the access. Write-copy is treated the
// same as read-write.
bool ProtectionAllows(std::uint32_t protect, Access access) {
    if (protect == 0 || (protect & kPageGuard))
        return false;
    // Only the low byte selects the base protection, so the modifier bits above it do not change
    // the answer.
    switch (protect & 0xFF) {
    case kPageReadOnly:
        return access == Access::Read;
    case kPageReadWrite:
    case kPageWriteCopy:
        return access != Access::Execute;
    case kPageExecute:
    case kPageExecuteRead:
        return access != Access::Write;
    case kPageExecuteReadWrite:
    case kPageExecuteWriteCopy:
        return true;
    default:
        return false;
    }
}

bool IsValidProtection(std::uint32_t protect) {
    switch (protect & ~kProtectionModifiers) {
    case kPageNoAccess:
        // No-access cannot carry guard, no-cache or write-combine. Every other listed base
        // protection accepts any mix of them.
        return (protect & kProtectionModifiers) == 0;
    case kPageReadOnly:
    case kPageReadWrite:
    case kPageWriteCopy:
    case kPageExecute:
    case kPageExecuteRead:
    case kPageExecuteReadWrite:
    case kPageExecuteWriteCopy:
        return true;
    default:
        return false;
    }
}

GuestMemory::GuestMemory(uc_struct* uc) : uc_(uc), pageTable_(uc), mapping_(uc) {}

// Releases only the host memory; Unicorn's mapping and the page table are not touched here.
GuestMemory::~GuestMemory() {
    for (auto& [base, r] : reservations_)
        munmap(r.host, r.size);
}

GuestMemory::Reservation* GuestMemory::find(std::uint32_t address) {
    return const_cast<Reservation*>(std::as_const(*this).find(address));
}

const GuestMemory::Reservation* GuestMemory::find(std::uint32_t address) const {
    // upper_bound gives the first reservation starting above the address. The one before it is the
    // only reservation that can contain the address. It matches only when the offset is below its
    // size.
    auto it = reservations_.upper_bound(address);
    if (it == reservations_.begin())
        return nullptr;
    --it;
    const Reservation& r = it->second;
    return address - r.base < r.size ? &r : nullptr;
}

bool GuestMemory::executable(std::uint32_t protect) const {
    // When readImpliesExecute_ is set, every protection counts as executable, including 0 for
    // uncommitted pages.
    return readImpliesExecute_ || ProtectionAllows(protect, Access::Execute);
}

void GuestMemory::setReadImpliesExecute(bool value) {
    readImpliesExecute_ = value;
    // Each reservation has at least one page, because reserve refuses size 0. So size() - 1 does
    // not wrap.
    for (auto& [base, r] : reservations_)
        applyExecutable(r, 0, static_cast<std::uint32_t>(r.pages.size()) - 1);
}

// Changes only pages whose Unicorn permission differs from what their protection now needs. Each
// run of such pages wanting the same value takes one setExecutable call.
void GuestMemory::applyExecutable(Reservation& r, std::uint32_t first, std::uint32_t last) {
    std::uint32_t page = first;
    while (page <= last) {
        const bool wanted = executable(r.pages[page]);
        if (r.executable[page] == wanted) {
            ++page;
            continue;
        }
        const std::uint32_t runStart = page;
        // The run ends at `last`, at a page wanting the other value, or at a page that is already
        // right.
        while (page <= last && executable(r.pages[page]) == wanted &&
               r.executable[page] != wanted)
            r.executable[page++] = wanted;
        mapping_.setExecutable(r.base + runStart * kPageSize, (page - runStart) * kPageSize,
                               wanted);
    }
}

std::optional<std::uint32_t> GuestMemory::reserve(std::uint32_t address, std::uint32_t size,
                                                  std::uint32_t type, std::uint32_t protect,
                                                  std::uint32_t lowest) {
    // Rounds the size up to whole pages; for example, 0x1801 becomes 0x2000.
    if (size == 0)
        return std::nullopt;
    const std::uint64_t rounded =
        (std::uint64_t{size} + kPageSize - 1) & ~std::uint64_t{kPageSize - 1};
    std::uint64_t base;
    if (address != 0) {
        // A fixed address is rounded down to 64K; for example, 0x12345 becomes base 0x10000.
        base = address & ~(kAllocationGranularity - 1);
        if (base < kLowestAddress || base + rounded > kUserSpaceEnd)
            return std::nullopt;
        // The first test rejects a reservation starting inside the new range. find(base) rejects
        // one that starts below base and reaches into it.
        auto next = reservations_.lower_bound(static_cast<std::uint32_t>(base));
        if (next != reservations_.end() && next->first < base + rounded)
            return std::nullopt;
        if (find(static_cast<std::uint32_t>(base)))
            return std::nullopt;
    } else {
        // First fit, walking the gaps between reservations from the bottom.
        base = std::max<std::uint64_t>(lowest, kLowestAddress);
        // Starting from 0x10000, a reservation at 0x10000 of size 0x3000 ends at 0x13000. That
        // moves base up to 0x20000, the next 64K boundary.
        base = (base + kAllocationGranularity - 1) & ~std::uint64_t{kAllocationGranularity - 1};
        for (const auto& [start, r] : reservations_) {
            // The map is ordered by start, so once a reservation starts past the candidate's end,
            // no later one can overlap it.
            if (start >= base + rounded)
                break;
            const std::uint64_t end = std::uint64_t{start} + r.size;
            if (end > base)
                base =
                    (end + kAllocationGranularity - 1) & ~std::uint64_t{kAllocationGranularity - 1};
        }
        if (base + rounded > kUserSpaceEnd)
            return std::nullopt;
    }
    // MAP_NORESERVE lets large reservations cost nothing until their pages are touched.
    void* host = mmap(nullptr, rounded, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (host == MAP_FAILED)
        return std::nullopt;
    Reservation r;
    r.base = static_cast<std::uint32_t>(base);
    r.size = static_cast<std::uint32_t>(rounded);
    r.allocationProtect = protect;
    r.type = type;
    r.host = static_cast<std::uint8_t*>(host);
    // All pages start as reserved (0). Their Unicorn execute flag starts as whatever an
    // uncommitted page gets.
    r.pages.assign(r.size / kPageSize, 0);
    r.executable.assign(r.size / kPageSize, executable(0));
    mapping_.addReservation(r.base, r.size, r.host, executable(0));
    reservations_.emplace(r.base, std::move(r));
    return static_cast<std::uint32_t>(base);
}

bool GuestMemory::commit(std::uint32_t address, std::uint32_t size, std::uint32_t protect) {
    Reservation* r = find(address);
    // The range must lie inside one reservation and use a valid protection; otherwise nothing
    // changes.
    if (!r || size == 0 || !IsValidProtection(protect) ||
        endOf(address, size) > std::uint64_t{r->base} + r->size)
        return false;
    // For base 0x10000, address 0x10800 and size 0x1000, the range ends at 0x11800. So first is 0
    // and last is 1: two pages.
    const std::uint32_t first = (pageOf(address) - r->base) / kPageSize;
    const std::uint32_t last =
        static_cast<std::uint32_t>((endOf(address, size) - 1 - r->base) / kPageSize);
    // Pages committed for the first time were inaccessible before, so no translated code can exist
    // for them. Only a recommit needs the flush in setPages. A recommitted page keeps its
    // contents.
    const bool recommitted = std::any_of(r->pages.begin() + first, r->pages.begin() + last + 1,
                                         [](std::uint32_t page) { return page != 0; });
    std::fill(r->pages.begin() + first, r->pages.begin() + last + 1, protect);
    setPages(*r, first, last, recommitted);
    return true;
}

void GuestMemory::setPages(Reservation& r, std::uint32_t first, std::uint32_t last,
                           bool changedCommitted) {
    const std::uint32_t at = r.base + first * kPageSize;
    const std::uint32_t count = last - first + 1;
    // Pages of one protection in a row take one call each.
    std::uint32_t runStart = first;
    // Running to last + 1 flushes the final run. For example, protections A A B give one call for
    // two pages and one for the last page.
    for (std::uint32_t page = first; page <= last + 1; ++page) {
        if (page == last + 1 || r.pages[page] != r.pages[runStart]) {
            pageTable_.set(r.base + runStart * kPageSize, page - runStart, r.pages[runStart]);
            runStart = page;
        }
    }
    applyExecutable(r, first, last);
    if (changedCommitted) {
        // Code translated from these pages and translations the processor holds
        // for them may allow more than the pages now do.
        forgetCode(at, count * kPageSize);
        pageTable_.flushTranslations();
    }
}

// Returns true even when no page in the range was committed.
bool GuestMemory::decommit(std::uint32_t address, std::uint32_t size) {
    Reservation* r = find(address);
    if (!r || size == 0 || endOf(address, size) > std::uint64_t{r->base} + r->size)
        return false;
    const std::uint32_t first = (pageOf(address) - r->base) / kPageSize;
    const std::uint32_t last =
        static_cast<std::uint32_t>((endOf(address, size) - 1 - r->base) / kPageSize);
    // Each run of committed pages goes in one step.
    bool any = false;
    std::uint32_t page = first;
    while (page <= last) {
        if (r->pages[page] == 0) {
            ++page;
            continue;
        }
        const std::uint32_t runStart = page;
        while (page <= last && r->pages[page] != 0)
            r->pages[page++] = 0;
        const std::uint32_t at = r->base + runStart * kPageSize;
        const std::uint32_t bytes = (page - runStart) * kPageSize;
        pageTable_.set(at, page - runStart, 0);
        forgetCode(at, bytes);
        // With a private anonymous mapping, MADV_DONTNEED makes the pages read as zeros when next
        // touched. This is what lets a later commit promise zeroed pages.
        madvise(r->host + std::size_t{runStart} * kPageSize, bytes, MADV_DONTNEED);
        any = true;
    }
    // One translation flush covers all runs.
    if (any)
        pageTable_.flushTranslations();
    return true;
}

bool GuestMemory::release(std::uint32_t base) {
    // Only the exact base returned by reserve releases a reservation; an address inside it does
    // not.
    auto it = reservations_.find(base);
    if (it == reservations_.end())
        return false;
    Reservation& r = it->second;
    pageTable_.set(r.base, r.size / kPageSize, 0);
    forgetCode(r.base, r.size);
    mapping_.removeReservation(r.base, r.size);
    munmap(r.host, r.size);
    reservations_.erase(it);
    return true;
}

bool GuestMemory::protect(std::uint32_t address, std::uint32_t size, std::uint32_t newProtect,
                          std::uint32_t& oldProtect) {
    Reservation* r = find(address);
    if (!r || size == 0 || !IsValidProtection(newProtect) ||
        endOf(address, size) > std::uint64_t{r->base} + r->size)
        return false;
    const std::uint32_t first = (pageOf(address) - r->base) / kPageSize;
    const std::uint32_t last =
        static_cast<std::uint32_t>((endOf(address, size) - 1 - r->base) / kPageSize);
    // Any uncommitted page fails the whole call before anything changes.
    for (std::uint32_t page = first; page <= last; ++page) {
        if (r->pages[page] == 0)
            return false;
    }
    // Reports the first page's old protection only, even when the range held several.
    oldProtect = r->pages[first];
    std::fill(r->pages.begin() + first, r->pages.begin() + last + 1, newProtect);
    // Always flushes, because the new protection may allow less than the old one did.
    setPages(*r, first, last, true);
    return true;
}

std::uint32_t GuestMemory::pageProtection(std::uint32_t address) const {
    const Reservation* r = find(address);
    // An address outside every reservation reads as 0, the same as a reserved but uncommitted
    // page.
    return r ? r->pages[(address - r->base) / kPageSize] : 0;
}

bool GuestMemory::query(std::uint32_t address, MemoryBasicInformation& info) const {
    if (address >= kUserSpaceEnd)
        return false;
    info = {};
    info.baseAddress = pageOf(address);
    if (const Reservation* r = find(address)) {
        const std::uint32_t first = (info.baseAddress - r->base) / kPageSize;
        std::uint32_t page = first;
        // The region runs from the address's page over the following pages with the same
        // protection, up to the end of the reservation. Runs of uncommitted pages therefore report
        // as reserved regions.
        while (page < r->pages.size() && r->pages[page] == r->pages[first])
            ++page;
        info.allocationBase = r->base;
        info.allocationProtect = r->allocationProtect;
        info.regionSize = (page - first) * kPageSize;
        info.state = r->pages[first] ? kMemCommit : kMemReserve;
        info.protect = r->pages[first];
        info.type = r->type;
        return true;
    }
    // A free region reaches up to the next reservation, or to the end of user space;
    // allocationBase and type stay 0.
    auto next = reservations_.upper_bound(address);
    const std::uint32_t end = next == reservations_.end() ? kUserSpaceEnd : next->first;
    info.regionSize = end - info.baseAddress;
    info.state = kMemFree;
    info.protect = kPageNoAccess;
    return true;
}

void GuestMemory::check(std::uint32_t address, std::uint32_t size, Access access) const {
    if (size == 0)
        return;
    const std::uint64_t end = endOf(address, size);
    // Steps in 64 bits, so a range wrapping past 4 GiB reaches a page at or above 0x100000000 and
    // faults at 0xFFFFFFFF.
    for (std::uint64_t page = pageOf(address); page < end; page += kPageSize) {
        // On the first page the fault reports the exact address; on later pages it reports the
        // page start.
        const std::uint32_t at = static_cast<std::uint32_t>(std::max<std::uint64_t>(page, address));
        if (page >= 0x100000000ull || !ProtectionAllows(pageProtection(at), access))
            throw GuestFault(page >= 0x100000000ull ? 0xFFFFFFFF : at, accessKind(access));
    }
}

std::uint8_t* GuestMemory::span(std::uint32_t address, std::uint32_t size, Access access) {
    check(address, size, access);
    Reservation* r = find(address);
    // check passing means every page is committed, but the range may still cross into an adjacent
    // reservation. The host memory is not contiguous across reservations, so that case faults at
    // the first byte past this one.
    if (!r)
        throw GuestFault(address, accessKind(access));
    if (endOf(address, size) > std::uint64_t{r->base} + r->size)
        throw GuestFault(r->base + r->size, accessKind(access));
    // A write to a page that can execute drops its translated code, since the pointer is handed
    // out for writing.
    if (access == Access::Write)
        forgetWrittenCode(address, size);
    return r->host + (address - r->base);
}

const std::uint8_t* GuestMemory::span(std::uint32_t address, std::uint32_t size) const {
    check(address, size, Access::Read);
    const Reservation* r = find(address);
    if (!r)
        throw GuestFault(address, kAccessRead);
    if (endOf(address, size) > std::uint64_t{r->base} + r->size)
        throw GuestFault(r->base + r->size, kAccessRead);
    return r->host + (address - r->base);
}

std::uint32_t GuestMemory::readableRun(std::uint32_t address, std::uint32_t limit) const {
    const Reservation* r = find(address);
    if (!r || !readablePage(r->pages[(address - r->base) / kPageSize]))
        throw GuestFault(address, kAccessRead);
    // For address 0x10FF0 and limit 0x100, end starts at 0x11000 and wanted is 0x110F0. If the
    // next page is unreadable, the run is 0x10 bytes.
    std::uint64_t end = pageOf(address) + std::uint64_t{kPageSize};
    const std::uint64_t wanted = endOf(address, limit);
    // Stops at the reservation's end, because span cannot cross reservations.
    while (end < wanted && end < std::uint64_t{r->base} + r->size &&
           readablePage(r->pages[(end - r->base) / kPageSize]))
        end += kPageSize;
    return static_cast<std::uint32_t>(std::min(end, wanted) - address);
}

void GuestMemory::forgetCode(std::uint32_t address, std::uint32_t size) {
    // Translated blocks of code in these pages must not outlive a change to them.
    uc_ctl_remove_cache(uc_, std::uint64_t{address}, endOf(address, size));
}

void GuestMemory::forgetWrittenCode(std::uint32_t address, std::uint32_t size) {
    const std::uint64_t end = endOf(address, size);
    for (std::uint64_t page = pageOf(address); page < end; page += kPageSize) {
        // One executable page is enough to drop translations for the whole written range.
        if (executable(pageProtection(static_cast<std::uint32_t>(page)))) {
            forgetCode(address, size);
            return;
        }
    }
}

void GuestMemory::read(std::uint32_t address, void* buffer, std::uint32_t size) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Each pass copies one readable run. When the next byte cannot be read, readableRun throws
    // with that byte's address, after the earlier bytes were already copied.
    while (size > 0) {
        const std::uint32_t run = readableRun(address, size);
        std::memcpy(out, span(address, run), run);
        out += run;
        address += run;
        size -= run;
    }
}

void GuestMemory::write(std::uint32_t address, const void* buffer, std::uint32_t size) {
    // The whole range is checked before anything is copied, so a refused write changes no byte.
    // The loop then splits the copy at reservation ends.
    check(address, size, Access::Write);
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (size > 0) {
        // Never null here: check already required every page to be committed.
        const Reservation* r = find(address);
        const std::uint32_t run = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(size, std::uint64_t{r->base} + r->size - address));
        std::memcpy(span(address, run, Access::Write), in, run);
        in += run;
        address += run;
        size -= run;
    }
}

std::uint8_t GuestMemory::read8(std::uint32_t address) const {
    // A one-byte read cannot cross a page, so span alone is enough.
    return *span(address, 1);
}

std::uint16_t GuestMemory::read16(std::uint32_t address) const {
    std::uint16_t value;
    read(address, &value, 2);
    return value;
}

std::uint32_t GuestMemory::read32(std::uint32_t address) const {
    std::uint32_t value;
    read(address, &value, 4);
    return value;
}

std::uint64_t GuestMemory::read64(std::uint32_t address) const {
    std::uint64_t value;
    read(address, &value, 8);
    return value;
}

double GuestMemory::readDouble(std::uint32_t address) const {
    double value;
    read(address, &value, 8);
    return value;
}

void GuestMemory::write8(std::uint32_t address, std::uint8_t value) {
    write(address, &value, 1);
}

void GuestMemory::write16(std::uint32_t address, std::uint16_t value) {
    write(address, &value, 2);
}

void GuestMemory::write32(std::uint32_t address, std::uint32_t value) {
    write(address, &value, 4);
}

void GuestMemory::write64(std::uint32_t address, std::uint64_t value) {
    write(address, &value, 8);
}

void GuestMemory::writeDouble(std::uint32_t address, double value) {
    write(address, &value, 8);
}

std::string GuestMemory::readString(std::uint32_t address, std::size_t maxLength) const {
    std::string text;
    // Reads in chunks of at most 64K and stops at the first NUL. Without a NUL, it returns the
    // first maxLength bytes with no terminator. A page that cannot be read throws before its bytes
    // are added.
    while (text.size() < maxLength) {
        const std::uint32_t run = readableRun(
            address,
            static_cast<std::uint32_t>(std::min<std::size_t>(maxLength - text.size(), 0x10000)));
        const auto* bytes = span(address, run);
        if (const void* nul = std::memchr(bytes, 0, run)) {
            text.append(reinterpret_cast<const char*>(bytes),
                        static_cast<const std::uint8_t*>(nul) - bytes);
            return text;
        }
        text.append(reinterpret_cast<const char*>(bytes), run);
        address += run;
    }
    return text;
}

std::u16string GuestMemory::readWideString(std::uint32_t address, std::size_t maxLength) const {
    std::u16string text;
    // Reads one 16-bit unit at a time. A unit straddling an unreadable page throws through read16.
    for (; text.size() < maxLength; address += 2) {
        const std::uint16_t unit = read16(address);
        if (unit == 0)
            break;
        text.push_back(static_cast<char16_t>(unit));
    }
    return text;
}

void GuestMemory::writeString(std::uint32_t address, const std::string& text) {
    // size() + 1 includes the terminator c_str() provides.
    write(address, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

template <typename Copy>
bool GuestMemory::copyPieces(std::uint32_t address, std::uint32_t size,
                             bool (*allowed)(std::uint32_t), Copy copy) const {
    // Every page is checked with `allowed` before any byte moves, so the copy is all or nothing.
    // Each refusal predicate in this file rejects protection 0, so find below cannot return null.
    const std::uint64_t end = endOf(address, size);
    if (end > 0x100000000ull)
        return false;
    for (std::uint64_t page = pageOf(address); page < end; page += kPageSize) {
        if (!allowed(pageProtection(static_cast<std::uint32_t>(page))))
            return false;
    }
    std::uint32_t done = 0;
    while (done < size) {
        const Reservation* r = find(address + done);
        const std::uint32_t run = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            size - done, std::uint64_t{r->base} + r->size - (address + done)));
        copy(r->host + (address + done - r->base), done, run);
        done += run;
    }
    return true;
}

bool GuestMemory::debugRead(std::uint32_t address, void* buffer, std::uint32_t size) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    return copyPieces(address, size, readablePage,
                      [&](const std::uint8_t* host, std::uint32_t offset, std::uint32_t run) {
                          std::memcpy(out + offset, host, run);
                      });
}

bool GuestMemory::debugWrite(std::uint32_t address, const void* buffer, std::uint32_t size) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    const bool written =
        copyPieces(address, size, writablePageForDebugger,
                   [&](const std::uint8_t* host, std::uint32_t offset, std::uint32_t run) {
                       std::memcpy(const_cast<std::uint8_t*>(host), in + offset, run);
                   });
    // Runs only after a full write, since a refused write copies nothing.
    if (written)
        forgetWrittenCode(address, size);
    return written;
}

void GuestMemory::poke(std::uint32_t address, const void* buffer, std::uint32_t size) {
    // A captureless lambda converts to the function pointer that copyPieces expects.
    const bool written = copyPieces(
        address, size, [](std::uint32_t protect) { return protect != 0; },
        [&](const std::uint8_t* host, std::uint32_t offset, std::uint32_t run) {
            std::memcpy(const_cast<std::uint8_t*>(host),
                        static_cast<const std::uint8_t*>(buffer) + offset, run);
        });
    if (!written)
        throw GuestFault(address, kAccessWrite);
    forgetWrittenCode(address, size);
}

bool GuestMemory::takeGuardPage(std::uint32_t address) {
    Reservation* r = find(address);
    if (!r)
        return false;
    std::uint32_t& protect = r->pages[(address - r->base) / kPageSize];
    if (!(protect & kPageGuard))
        return false;
    std::uint32_t old;
    // Goes through protect, so the page table and translations follow the new protection. The new
    // value is computed before protect overwrites the page entry that `protect` refers to.
    return this->protect(pageOf(address), kPageSize, protect & ~kPageGuard, old);
}

} // namespace emulator
