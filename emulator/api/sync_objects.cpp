/*
 * Decides whether a waiting thread can take a kernel object and, when it can, consumes it,
 * checking events, mutexes and semaphores by their dynamic type. It also answers a critical
 * section's signaled state by reading its owner word from the program's memory.
 */
#include "emulator/api/sync_objects.h"

#include "emulator/core/guest_memory.h"

namespace emulator::api {

namespace {

// Byte offset of the owning-thread word in the program's critical section; zero there means no
// thread owns it.
constexpr std::uint32_t kOwningThread = 12;

} // namespace

bool CriticalSectionWait::signaled() const {
    return memory_.read32(address_ + kOwningThread) == 0;
}

bool TryAcquire(KernelObject& object, std::uint32_t thread) {
    if (auto* event = dynamic_cast<EventObject*>(&object)) {
        if (!event->set)
            return false;
        // A manual-reset event stays set, so every waiter passes until it is reset.
        if (!event->manualReset)
            event->set = false;
        return true;
    }
    if (auto* mutex = dynamic_cast<MutexObject*>(&object)) {
        // The owning thread may take the mutex again; each take adds one to recursion.
        if (mutex->owner != 0 && mutex->owner != thread)
            return false;
        mutex->owner = thread;
        ++mutex->recursion;
        return true;
    }
    if (auto* semaphore = dynamic_cast<SemaphoreObject*>(&object)) {
        if (semaphore->count <= 0)
            return false;
        --semaphore->count;
        return true;
    }
    // Any other kind is only tested and left unchanged.
    return object.signaled();
}

} // namespace emulator::api
