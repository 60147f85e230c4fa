/*
 * Keeps kernel32's per-process state as an extension of the Process, reached through Kernel32.
 * InitializeKernel32 creates the process heap, publishes its handle in the PEB and wraps each open
 * host descriptor 0 to 2 as a FileObject handle. It then fills the environment. FinishKernel32
 * flushes those standard handles.
 */
#include "emulator/api/kernel32_state.h"

#include "emulator/api/file_object.h"
#include "emulator/core/process.h"

#include <fcntl.h>
#include <unistd.h>

namespace emulator::api {

namespace {

constexpr std::uint32_t kPebProcessHeap = 0x18;

} // namespace

Kernel32State& Kernel32(Process& process) {
    return process.extension<Kernel32State>();
}

GuestHeap* HeapFromHandle(Process& process, std::uint32_t handle) {
    Kernel32State& state = Kernel32(process);
    auto it = state.heaps.find(handle);
    return it == state.heaps.end() ? nullptr : it->second.get();
}

void InitializeKernel32(Process& process, const LoadedModule&) {
    Kernel32State& state = Kernel32(process);
    auto heap = std::make_unique<GuestHeap>(process.memory());
    // The map takes ownership below, and processHeap stays valid because the GuestHeap object
    // itself never moves.
    state.processHeap = heap.get();
    process.memory().poke32(process.peb() + kPebProcessHeap, heap->handle());
    state.heaps.emplace(heap->handle(), std::move(heap));

    // The console's standard handles are this process's standard streams.
    for (int fd = 0; fd < 3; ++fd) {
        // A closed host descriptor gets no handle, so its standardHandles slot stays 0.
        if (::fcntl(fd, F_GETFD) < 0)
            continue;
        auto file = std::make_shared<FileObject>(fd, false);
        if (fd != 0)
            file->setConsoleNewlines(true);
        state.standardHandles[fd] = process.handles().add(std::move(file));
    }
    InitializeEnvironment(state);
}

void FinishKernel32(Process& process) {
    Kernel32State& state = Kernel32(process);
    for (std::uint32_t handle : state.standardHandles) {
        if (auto file = process.handles().get<FileObject>(handle))
            file->flush();
    }
}

} // namespace emulator::api
