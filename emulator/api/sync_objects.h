// The waitable objects kernel32 makes (events, mutexes, semaphores) and taking
// a signaled object for a waiting thread.
#pragma once

#include "emulator/core/kernel_object.h"

#include <cstdint>

namespace emulator {
class GuestMemory;
}

namespace emulator::api {

class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool set) : manualReset(manualReset), set(set) {}
    bool signaled() const override { return set; }
    bool waitable() const override { return true; }
    bool manualReset;
    bool set;
};

class MutexObject : public KernelObject {
public:
    bool signaled() const override { return owner == 0; }
    bool waitable() const override { return true; }
    std::uint32_t owner = 0;
    std::uint32_t recursion = 0;
};

class SemaphoreObject : public KernelObject {
public:
    SemaphoreObject(std::int32_t count, std::int32_t maximum) : count(count), maximum(maximum) {}
    bool signaled() const override { return count > 0; }
    bool waitable() const override { return true; }
    std::int32_t count;
    std::int32_t maximum;
};

// A critical section in the program's memory, as something to wait for: it is
// signaled when no thread owns it.
class CriticalSectionWait : public KernelObject {
public:
    CriticalSectionWait(GuestMemory& memory, std::uint32_t address)
        : memory_(memory), address_(address) {}
    bool signaled() const override;

private:
    GuestMemory& memory_;
    std::uint32_t address_;
};

// Takes a signaled object for `thread` (an automatic event resets, a mutex gets
// its owner, a semaphore counts down); false when it is not signaled for it.
bool TryAcquire(KernelObject& object, std::uint32_t thread);

} // namespace emulator::api
