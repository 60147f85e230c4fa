// kernel32: virtual memory and heaps.
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/process.h"

#include <cstring>

namespace emulator::api {

using namespace platform::debugapi;

namespace {

// Bits tested against the guest's allocation-type argument. VirtualAlloc needs at least one of
// commit or reserve. VirtualFree compares the whole argument, so it needs exactly one of decommit
// or release with no other bits.
constexpr std::uint32_t kMemCommitFlag = 0x1000;
constexpr std::uint32_t kMemReserveFlag = 0x2000;
constexpr std::uint32_t kMemDecommitFlag = 0x4000;
constexpr std::uint32_t kMemReleaseFlag = 0x8000;
// Bits tested against the flags argument of HeapAlloc, HeapReAlloc and GlobalAlloc; any other bits
// in those arguments are ignored.
constexpr std::uint32_t kHeapZeroMemory = 0x08;
constexpr std::uint32_t kHeapReallocInPlaceOnly = 0x10;
constexpr std::uint32_t kGlobalZeroInit = 0x40;

// Shared failure exit for the handlers below: it records the error as the last error and makes the
// call return 0.
void fail(ApiCall& call, std::uint32_t error) {
    call.setLastError(error);
    call.setResult(0);
}

void VirtualAlloc(ApiCall& call) {
    GuestMemory& memory = call.memory();
    const std::uint32_t address = call.arg(0), size = call.arg(1), type = call.arg(2),
                        protect = call.arg(3);
    // Arguments are address, size, allocation type and protection; a zero size or an unknown
    // protection is rejected before any memory is touched.
    if (size == 0 || !IsValidProtection(protect) || !(type & (kMemCommitFlag | kMemReserveFlag))) {
        fail(call, kErrorInvalidParameter);
        return;
    }
    // With the reserve bit a new reservation is made and, if commit is also set, committed whole.
    // A failed commit releases the reservation so no half-made region is left. The error is
    // invalid-address when a specific address was asked for, and not-enough-memory otherwise.
    if (type & kMemReserveFlag) {
        const auto base = memory.reserve(address, size, kMemPrivate, protect);
        if (!base) {
            fail(call, address ? kErrorInvalidAddress : kErrorNotEnoughMemory);
            return;
        }
        if ((type & kMemCommitFlag) && !memory.commit(*base, size, protect)) {
            memory.release(*base);
            fail(call, kErrorNotEnoughMemory);
            return;
        }
        call.setResult(*base);
        return;
    }
    // Without the reserve bit only the commit runs, at the given address.
    if (!memory.commit(address, size, protect)) {
        fail(call, kErrorInvalidAddress);
        return;
    }
    // The result is the start of the page holding the address: with a page size of 0x1000,
    // 0x00401234 yields 0x00401000. The mask needs kPageSize to be a power of two.
    call.setResult(address & ~(GuestMemory::kPageSize - 1));
}

void VirtualFree(ApiCall& call) {
    GuestMemory& memory = call.memory();
    const std::uint32_t address = call.arg(0), size = call.arg(1), type = call.arg(2);
    bool done = false;
    // A release needs size 0 and frees the whole reservation containing the address. Any other
    // type, including both bits together, fails with invalid-parameter.
    if (type == kMemReleaseFlag)
        done = size == 0 && memory.release(address);
    else if (type == kMemDecommitFlag) {
        std::uint32_t length = size;
        MemoryBasicInformation info;
        if (length == 0 && memory.query(address, info) && info.state != kMemFree) {
            // Size 0 decommits to the end of the reservation.
            const std::uint32_t allocation = info.allocationBase;
            // Example: a reservation at 0x10000 has 0x10000 to 0x12000 committed and 0x12000 to
            // 0x20000 reserved. Called at 0x11000, the walk starts at region base 0x10000 and adds
            // 0x2000, then 0xE000. It stops at 0x20000, where the next region is free or belongs
            // to another allocation, so the length is 0xF000.
            std::uint32_t end = info.baseAddress;
            while (memory.query(end, info) && info.state != kMemFree &&
                   info.allocationBase == allocation)
                end += info.regionSize;
            length = end - address;
        }
        // A length still 0 means the address was free or could not be queried, and the call fails.
        done = length != 0 && memory.decommit(address, length);
    }
    if (!done) {
        fail(call, kErrorInvalidParameter);
        return;
    }
    call.setResult(1);
}

void VirtualProtect(ApiCall& call) {
    std::uint32_t old = 0;
    // Arguments are address, size, new protection and a pointer for the old protection. The old
    // value is written only after protect succeeds, and only when that pointer is non-null.
    if (!call.memory().protect(call.arg(0), call.arg(1), call.arg(2), old)) {
        fail(call, kErrorInvalidAddress);
        return;
    }
    if (call.arg(3))
        call.memory().write32(call.arg(3), old);
    call.setResult(1);
}

void VirtualQuery(ApiCall& call) {
    MemoryBasicInformation info;
    // Argument 2 is the caller's buffer length and is compared with the host structure's size. The
    // guest receives seven 32-bit words in the order below, and the result is the 28 bytes
    // written.
    if (call.arg(2) < sizeof info || !call.memory().query(call.arg(0), info)) {
        fail(call, kErrorInvalidParameter);
        return;
    }
    const std::uint32_t fields[7] = {info.baseAddress, info.allocationBase, info.allocationProtect,
                                     info.regionSize,  info.state,          info.protect,
                                     info.type};
    call.memory().write(call.arg(1), fields, sizeof fields);
    call.setResult(sizeof fields);
}

// --- heaps

void GetProcessHeap(ApiCall& call) {
    // Returns the handle of the process heap kept in the kernel32 state; no heap is created here.
    call.setResult(Kernel32(call.process()).processHeap->handle());
}

void HeapCreate(ApiCall& call) {
    // Argument 1 is the initial size; anything below 0x10000 is raised to it, so 0 gives a 64 KiB
    // heap.
    auto heap =
        std::make_unique<GuestHeap>(call.memory(), std::max<std::uint32_t>(call.arg(1), 0x10000));
    const std::uint32_t handle = heap->handle();
    // A zero handle counts as a failed creation, and the unique_ptr drops the heap. Otherwise
    // ownership moves into the heaps map, keyed by handle.
    if (!handle) {
        fail(call, kErrorNotEnoughMemory);
        return;
    }
    Kernel32(call.process()).heaps.emplace(handle, std::move(heap));
    call.setResult(handle);
}

void HeapDestroy(ApiCall& call) {
    Kernel32State& state = Kernel32(call.process());
    const std::uint32_t handle = call.arg(0);
    // The process heap can never be destroyed. Erasing the map entry destroys the GuestHeap it
    // owned.
    if (!HeapFromHandle(call.process(), handle) || state.processHeap->handle() == handle) {
        fail(call, kErrorInvalidHandle);
        return;
    }
    state.heaps.erase(handle);
    call.setResult(1);
}

// Resolves argument 0 as a heap handle. On failure the error and the zero result are already set,
// so callers just return on null.
GuestHeap* heapArg(ApiCall& call) {
    GuestHeap* heap = HeapFromHandle(call.process(), call.arg(0));
    if (!heap)
        fail(call, kErrorInvalidHandle);
    return heap;
}

void HeapAlloc(ApiCall& call) {
    if (GuestHeap* heap = heapArg(call)) {
        // Argument 1 is the flags and argument 2 the size; only the zero-memory bit is passed on.
        const std::uint32_t block = heap->allocate(call.arg(2), call.arg(1) & kHeapZeroMemory);
        if (!block)
            fail(call, kErrorNotEnoughMemory);
        else
            call.setResult(block);
    }
}

void HeapFree(ApiCall& call) {
    if (GuestHeap* heap = heapArg(call)) {
        // Freeing a null block succeeds without touching the heap.
        if (call.arg(2) == 0 || heap->free(call.arg(2)))
            call.setResult(1);
        else
            fail(call, kErrorInvalidParameter);
    }
}

void HeapReAlloc(ApiCall& call) {
    GuestHeap* heap = heapArg(call);
    if (!heap)
        return;
    const std::uint32_t flags = call.arg(1), block = call.arg(2), size = call.arg(3);
    // blockSize must know the block, so a pointer this heap did not hand out fails before
    // reallocate runs.
    const auto oldSize = heap->blockSize(block);
    if (!oldSize) {
        fail(call, kErrorInvalidParameter);
        return;
    }
    const std::uint32_t moved = heap->reallocate(block, size);
    // With the in-place bit, any move of the block is reported as out of memory.
    if (!moved || ((flags & kHeapReallocInPlaceOnly) && moved != block)) {
        fail(call, kErrorNotEnoughMemory);
        return;
    }
    // Only the grown tail is cleared: growing a 16-byte block to 40 bytes zeroes the 24 bytes
    // starting at moved + 16.
    if ((flags & kHeapZeroMemory) && size > *oldSize)
        std::memset(call.memory().span(moved + *oldSize, size - *oldSize, Access::Write), 0,
                    size - *oldSize);
    call.setResult(moved);
}

void HeapSize(ApiCall& call) {
    GuestHeap* heap = HeapFromHandle(call.process(), call.arg(0));
    const auto size = heap ? heap->blockSize(call.arg(2)) : std::nullopt;
    // An unknown heap or block gives 0xFFFFFFFF rather than 0, and no last error is set.
    call.setResult(size ? *size : 0xFFFFFFFF);
}

void HeapValidate(ApiCall& call) {
    // Only the heap handle is checked; the block argument plays no part.
    call.setResult(HeapFromHandle(call.process(), call.arg(0)) ? 1 : 0);
}

// Global and Local memory: fixed blocks of the process heap.
void GlobalAlloc(ApiCall& call) {
    // Here the flags are argument 0 and the size argument 1, the reverse of HeapAlloc's order. The
    // returned handle is the block's address itself.
    const std::uint32_t block =
        Kernel32(call.process()).processHeap->allocate(call.arg(1), call.arg(0) & kGlobalZeroInit);
    if (!block)
        fail(call, kErrorNotEnoughMemory);
    else
        call.setResult(block);
}

void GlobalFree(ApiCall& call) {
    // Returns 0 on success, the block on failure.
    const bool freed = call.arg(0) == 0 || Kernel32(call.process()).processHeap->free(call.arg(0));
    call.setResult(freed ? 0 : call.arg(0));
}

void GlobalLock(ApiCall& call) {
    // Because a handle is the block's address, locking returns it unchanged and unlocking has
    // nothing to undo.
    call.setResult(call.arg(0));
}

void GlobalUnlock(ApiCall& call) {
    call.setResult(1);
}

void GlobalSize(ApiCall& call) {
    const auto size = Kernel32(call.process()).processHeap->blockSize(call.arg(0));
    // A block the process heap does not know gives 0.
    call.setResult(size ? *size : 0);
}

} // namespace

void AddMemoryFunctions(SystemLibrary& k) {
    k.stdcall("VirtualAlloc", 4, VirtualAlloc);
    k.stdcall("VirtualFree", 3, VirtualFree);
    k.stdcall("VirtualProtect", 4, VirtualProtect);
    k.stdcall("VirtualQuery", 3, VirtualQuery);
    k.stdcall("GetProcessHeap", 0, GetProcessHeap);
    k.stdcall("HeapCreate", 3, HeapCreate);
    k.stdcall("HeapDestroy", 1, HeapDestroy);
    k.stdcall("HeapAlloc", 3, HeapAlloc);
    k.stdcall("HeapFree", 3, HeapFree);
    k.stdcall("HeapReAlloc", 4, HeapReAlloc);
    k.stdcall("HeapSize", 3, HeapSize);
    k.stdcall("HeapValidate", 3, HeapValidate);
    k.stdcall("GlobalAlloc", 2, GlobalAlloc);
    k.stdcall("GlobalFree", 1, GlobalFree);
    k.stdcall("GlobalLock", 1, GlobalLock);
    k.stdcall("GlobalUnlock", 1, GlobalUnlock);
    k.stdcall("GlobalSize", 1, GlobalSize);
    // The Local names share the Global handlers, so both families work on the same process-heap
    // blocks.
    k.stdcall("LocalAlloc", 2, GlobalAlloc);
    k.stdcall("LocalFree", 1, GlobalFree);
    k.stdcall("LocalLock", 1, GlobalLock);
    k.stdcall("LocalUnlock", 1, GlobalUnlock);
    k.stdcall("LocalSize", 1, GlobalSize);
}

} // namespace emulator::api
