// msvcrt: malloc and its family, on the process heap.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

namespace emulator::api {

namespace {

// The heap is the one held in the calling process's CRT state, shared by every function here and
// by _getcwd.
GuestHeap& heap(ApiCall& call) {
    return *Crt(call.process()).heap;
}

// Every allocation failure sets errno to ENOMEM and returns NULL.
void failNoMemory(ApiCall& call) {
    SetErrno(call, kCrtEnomem);
    call.setResult(0);
}

void malloc_(ApiCall& call) {
    const std::uint32_t block = heap(call).allocate(call.arg(0));
    if (!block)
        failNoMemory(call);
    else
        call.setResult(block);
}

void calloc_(ApiCall& call) {
    // The product is taken in 64 bits so that overflow is caught: 0x10000 * 0x10000 = 0x100000000
    // exceeds 0xFFFFFFFF and fails with ENOMEM instead of wrapping to 0.
    const std::uint64_t size = std::uint64_t{call.arg(0)} * call.arg(1);
    const std::uint32_t block =
        size > 0xFFFFFFFF ? 0 : heap(call).allocate(static_cast<std::uint32_t>(size), true);
    if (!block)
        failNoMemory(call);
    else
        call.setResult(block);
}

// Freeing something that is not a block is ignored, as the platform's heap
// reports it only to a debugger.
void free_(ApiCall& call) {
    if (call.arg(0))
        heap(call).free(call.arg(0));
}

void realloc_(ApiCall& call) {
    const std::uint32_t block = call.arg(0), size = call.arg(1);
    if (!block) {
        malloc_(call);
        return;
    }
    // A zero size frees the block and returns NULL without setting errno.
    if (size == 0) {
        heap(call).free(block);
        call.setResult(0);
        return;
    }
    const std::uint32_t moved = heap(call).reallocate(block, size);
    if (!moved)
        failNoMemory(call);
    else
        call.setResult(moved);
}

void msize(ApiCall& call) {
    const auto size = heap(call).blockSize(call.arg(0));
    // An address for which blockSize gives no size yields 0xFFFFFFFF.
    call.setResult(size ? *size : 0xFFFFFFFF);
}

} // namespace

void AddCrtHeapFunctions(SystemLibrary& m) {
    m.cdecl("malloc", malloc_);
    m.cdecl("calloc", calloc_);
    m.cdecl("free", free_);
    m.cdecl("realloc", realloc_);
    m.cdecl("_msize", msize);
}

} // namespace emulator::api
