// kernel32: threads, waits, critical sections, events, mutexes, semaphores,
// interlocked operations and thread-local storage slots.
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/api/sync_objects.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/process.h"

namespace emulator::api {

using namespace platform::debugapi;

namespace {

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
constexpr std::uint32_t kWaitObject0 = 0;
constexpr std::uint32_t kWaitAbandoned0 = 0x80;
constexpr std::uint32_t kWaitTimeout = 0x102;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;
// Bit in CreateThread's creation flags that asks for the thread to start suspended.
constexpr std::uint32_t kCreateSuspended = 0x4;
constexpr std::uint32_t kMaximumWaitObjects = 64;

// Critical section fields.
constexpr std::uint32_t kLockCount = 4;
constexpr std::uint32_t kRecursionCount = 8;
// The owner field holds a thread id, with 0 meaning unowned, because thread ids are compared
// against it directly.
constexpr std::uint32_t kOwningThread = 12;

// The current-thread pseudo-handle is answered with the calling Thread itself. It is wrapped in an
// aliasing pointer with an empty owner, so no reference count is taken. Any other handle is looked
// up in the table, which may yield null.
std::shared_ptr<KernelObject> objectFromHandle(ApiCall& call, std::uint32_t handle) {
    if (handle == HandleTable::kCurrentThread) {
        Thread& thread = call.thread();
        return std::shared_ptr<KernelObject>(std::shared_ptr<void>(), &thread);
    }
    return call.process().handles().get(handle);
}

// Blocks until the wait set up on the thread is met or the call's deadline passes.
[[noreturn]] void blockUntil(ApiCall& call, std::uint32_t milliseconds) {
    Thread& thread = call.thread();
    if (milliseconds != kInfinite) {
        // A blocked call runs again from the top, so the deadline is fixed only on its first run.
        // Sleep(100) rerun after 60 ms still times out 100 ms after it first blocked.
        if (!thread.callDeadline)
            thread.callDeadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        thread.wait.deadline = thread.callDeadline;
    }
    call.block();
}

void Sleep(ApiCall& call) {
    const std::uint32_t milliseconds = call.arg(0);
    // On the run after the deadline has passed, timedOut reports it and Sleep returns. A 0 returns
    // without blocking.
    if (milliseconds == 0 || call.timedOut())
        return;
    blockUntil(call, milliseconds);
}

void SleepEx(ApiCall& call) {
    Sleep(call);
    call.setResult(0);
}

void WaitForSingleObject(ApiCall& call) {
    auto object = objectFromHandle(call, call.arg(0));
    const std::uint32_t milliseconds = call.arg(1);
    if (!object || !object->waitable()) {
        call.setLastError(kErrorInvalidHandle);
        call.setResult(kWaitFailed);
        return;
    }
    // A ready object wins even with a zero timeout, because acquiring is tried before the timeout
    // is looked at.
    if (TryAcquire(*object, call.thread().id())) {
        call.setResult(kWaitObject0);
        return;
    }
    if (milliseconds == 0 || call.timedOut()) {
        call.setResult(kWaitTimeout);
        return;
    }
    // The blocked thread records the one object it waits on. When the call reruns, it tries to
    // acquire again.
    call.thread().wait.objects = {object};
    blockUntil(call, milliseconds);
}

void WaitForMultipleObjects(ApiCall& call) {
    const std::uint32_t count = call.arg(0), handles = call.arg(1), milliseconds = call.arg(3);
    const bool waitAll = call.arg(2) != 0;
    if (count == 0 || count > kMaximumWaitObjects) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(kWaitFailed);
        return;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto object = objectFromHandle(call, call.memory().read32(handles + i * 4));
        // One bad handle fails the whole call before anything is acquired.
        if (!object || !object->waitable()) {
            call.setLastError(kErrorInvalidHandle);
            call.setResult(kWaitFailed);
            return;
        }
        objects.push_back(std::move(object));
    }
    if (waitAll) {
        // Wait-all acquires nothing unless every object is already signaled, so a partial set is
        // never taken.
        if (std::all_of(objects.begin(), objects.end(),
                        [](const auto& o) { return o->signaled(); })) {
            for (const auto& object : objects)
                TryAcquire(*object, call.thread().id());
            call.setResult(kWaitObject0);
            return;
        }
    } else {
        // Wait-any takes the first acquirable object in array order and reports its index. If only
        // the third handle is ready, the result is 2.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (TryAcquire(*objects[i], call.thread().id())) {
                call.setResult(kWaitObject0 + i);
                return;
            }
        }
    }
    if (milliseconds == 0 || call.timedOut()) {
        call.setResult(kWaitTimeout);
        return;
    }
    // The whole set and the mode are kept on the thread as the conditions of the blocked wait.
    call.thread().wait.objects = std::move(objects);
    call.thread().wait.waitAll = waitAll;
    blockUntil(call, milliseconds);
}

// --- threads

void CreateThread(ApiCall& call) {
    // Win32 passes the stack size at 1, the start address at 2, the parameter at 3 and the flags
    // at 4. createThread takes the start address, the parameter, the stack size and the suspended
    // bit.
    Thread* thread = call.process().createThread(call.arg(2), call.arg(3), call.arg(1),
                                                 call.arg(4) & kCreateSuspended);
    if (!thread) {
        call.setLastError(kErrorNotEnoughMemory);
        call.setResult(0);
        return;
    }
    if (call.arg(5))
        call.memory().write32(call.arg(5), thread->id());
    // The handle shares no ownership of the Thread, because the aliasing pointer's owner is empty.
    call.setResult(call.process().handles().add(
        std::shared_ptr<KernelObject>(std::shared_ptr<void>(), thread)));
}

GuestTask ExitThread(ApiCall& call) {
    co_await call.process().exitThread(call, call.arg(0));
}

Thread* threadFromHandle(ApiCall& call, std::uint32_t handle) {
    auto object = objectFromHandle(call, handle);
    return dynamic_cast<Thread*>(object.get());
}

void GetExitCodeThread(ApiCall& call) {
    Thread* thread = threadFromHandle(call, call.arg(0));
    if (!thread) {
        call.setLastError(kErrorInvalidHandle);
        call.setResult(0);
        return;
    }
    call.memory().write32(call.arg(1), thread->exitCode);
    call.setResult(1);
}

void SuspendThread(ApiCall& call) {
    Thread* thread = threadFromHandle(call, call.arg(0));
    // 0xFFFFFFFF is the Win32 failure value for a bad handle. Otherwise the process's own result
    // is passed through.
    call.setResult(thread ? call.process().suspendThread(thread->id()) : 0xFFFFFFFF);
}

void ResumeThread(ApiCall& call) {
    Thread* thread = threadFromHandle(call, call.arg(0));
    call.setResult(thread ? call.process().resumeThread(thread->id()) : 0xFFFFFFFF);
}

void SwitchToThread(ApiCall& call) {
    call.setResult(0);
}

// --- critical sections, owned by thread id in the program's memory

void InitializeCriticalSection(ApiCall& call) {
    // The fields are debug info, lock count, recursion count, owner, semaphore and spin count. The
    // lock count starts at -1, so the first entry raises it to 0.
    const std::uint32_t fields[6] = {0, 0xFFFFFFFF, 0, 0, 0, 0};
    call.memory().write(call.arg(0), fields, sizeof fields);
}

void InitializeCriticalSectionAndSpinCount(ApiCall& call) {
    InitializeCriticalSection(call);
    call.setResult(1);
}

bool enterCriticalSection(ApiCall& call) {
    GuestMemory& memory = call.memory();
    const std::uint32_t section = call.arg(0);
    const std::uint32_t owner = memory.read32(section + kOwningThread);
    const std::uint32_t me = call.thread().id();
    // The owner may enter again, and that is what makes the section recursive.
    if (owner != 0 && owner != me)
        return false;
    memory.write32(section + kOwningThread, me);
    // Example: an owner entering a second time moves recursion from 1 to 2 and the lock count from
    // 0 to 1.
    memory.write32(section + kRecursionCount, memory.read32(section + kRecursionCount) + 1);
    memory.write32(section + kLockCount, memory.read32(section + kLockCount) + 1);
    return true;
}

void EnterCriticalSection(ApiCall& call) {
    if (enterCriticalSection(call))
        return;
    // The wait object watches the section in guest memory. No deadline is set, and the call reruns
    // and retries the entry.
    call.thread().wait.objects = {
        std::make_shared<CriticalSectionWait>(call.memory(), call.arg(0))};
    call.block();
}

void TryEnterCriticalSection(ApiCall& call) {
    call.setResult(enterCriticalSection(call) ? 1 : 0);
}

void LeaveCriticalSection(ApiCall& call) {
    GuestMemory& memory = call.memory();
    const std::uint32_t section = call.arg(0);
    // A leave from a thread that does not own the section changes nothing.
    if (memory.read32(section + kOwningThread) != call.thread().id())
        return;
    const std::uint32_t recursion = memory.read32(section + kRecursionCount) - 1;
    memory.write32(section + kRecursionCount, recursion);
    memory.write32(section + kLockCount, memory.read32(section + kLockCount) - 1);
    // Ownership ends only when every enter has been matched. After two enters and one leave, the
    // section is still owned with recursion 1.
    if (recursion == 0)
        memory.write32(section + kOwningThread, 0);
}

void DeleteCriticalSection(ApiCall&) {}

// --- events, mutexes, semaphores

void CreateEventA(ApiCall& call) {
    // Arguments 1 and 2 are the manual-reset flag and the initial state.
    call.setResult(
        call.process().handles().add(std::make_shared<EventObject>(call.arg(1), call.arg(2))));
}

// On a bad handle the failure result and last error are set here, so callers only set the success
// result.
EventObject* eventArg(ApiCall& call) {
    auto* event = dynamic_cast<EventObject*>(call.process().handles().get(call.arg(0)).get());
    if (!event) {
        call.setLastError(kErrorInvalidHandle);
        call.setResult(0);
    }
    return event;
}

void SetEvent(ApiCall& call) {
    if (EventObject* event = eventArg(call)) {
        event->set = true;
        call.setResult(1);
    }
}

void ResetEvent(ApiCall& call) {
    if (EventObject* event = eventArg(call)) {
        event->set = false;
        call.setResult(1);
    }
}

void CreateMutexA(ApiCall& call) {
    auto mutex = std::make_shared<MutexObject>();
    // With bInitialOwner set, the caller owns the new mutex once, as if it had acquired it.
    if (call.arg(1)) {
        mutex->owner = call.thread().id();
        mutex->recursion = 1;
    }
    call.setResult(call.process().handles().add(std::move(mutex)));
}

void ReleaseMutex(ApiCall& call) {
    auto* mutex = dynamic_cast<MutexObject*>(call.process().handles().get(call.arg(0)).get());
    // A valid mutex held by another thread, or by nobody, gives access denied rather than invalid
    // handle.
    if (!mutex || mutex->owner != call.thread().id()) {
        call.setLastError(mutex ? kErrorAccessDenied : kErrorInvalidHandle);
        call.setResult(0);
        return;
    }
    // The mutex is freed only when the recursion count reaches 0.
    if (--mutex->recursion == 0)
        mutex->owner = 0;
    call.setResult(1);
}

void CreateSemaphoreA(ApiCall& call) {
    // These are read as signed, so a value above 0x7FFFFFFF counts as negative and is rejected
    // below.
    const auto initial = static_cast<std::int32_t>(call.arg(1));
    const auto maximum = static_cast<std::int32_t>(call.arg(2));
    if (maximum <= 0 || initial < 0 || initial > maximum) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    call.setResult(
        call.process().handles().add(std::make_shared<SemaphoreObject>(initial, maximum)));
}

void ReleaseSemaphore(ApiCall& call) {
    auto* semaphore =
        dynamic_cast<SemaphoreObject*>(call.process().handles().get(call.arg(0)).get());
    const auto release = static_cast<std::int32_t>(call.arg(1));
    // The release must keep the count within the maximum. With count 3 and maximum 5, releasing 3
    // fails and changes nothing.
    if (!semaphore || release <= 0 || semaphore->count + release > semaphore->maximum) {
        call.setLastError(semaphore ? kErrorInvalidParameter : kErrorInvalidHandle);
        call.setResult(0);
        return;
    }
    if (call.arg(2))
        call.memory().write32(call.arg(2), static_cast<std::uint32_t>(semaphore->count));
    semaphore->count += release;
    call.setResult(1);
}

// --- interlocked operations; only one thread runs at a time

void InterlockedIncrement(ApiCall& call) {
    const std::uint32_t value = call.memory().read32(call.arg(0)) + 1;
    call.memory().write32(call.arg(0), value);
    call.setResult(value);
}

void InterlockedDecrement(ApiCall& call) {
    // The value wraps in 32 bits, so decrementing 0 returns 0xFFFFFFFF, which the program reads as
    // -1.
    const std::uint32_t value = call.memory().read32(call.arg(0)) - 1;
    call.memory().write32(call.arg(0), value);
    call.setResult(value);
}

void InterlockedExchange(ApiCall& call) {
    const std::uint32_t old = call.memory().read32(call.arg(0));
    call.memory().write32(call.arg(0), call.arg(1));
    call.setResult(old);
}

void InterlockedExchangeAdd(ApiCall& call) {
    // Returns the value from before the addition. The sum wraps in 32 bits.
    const std::uint32_t old = call.memory().read32(call.arg(0));
    call.memory().write32(call.arg(0), old + call.arg(1));
    call.setResult(old);
}

void InterlockedCompareExchange(ApiCall& call) {
    const std::uint32_t old = call.memory().read32(call.arg(0));
    // The argument order is destination, exchange value, comparand. The old value is returned
    // whether or not the swap happened.
    if (old == call.arg(2))
        call.memory().write32(call.arg(0), call.arg(1));
    call.setResult(old);
}

// --- thread-local storage slots in the TEB

void TlsAlloc(ApiCall& call) {
    Kernel32State& state = Kernel32(call.process());
    // The lowest free slot is taken and cleared in every existing thread's TEB, so a reused slot
    // starts at 0.
    for (std::uint32_t slot = 0; slot < kTebTlsSlotCount; ++slot) {
        if (!state.tlsSlots[slot]) {
            state.tlsSlots[slot] = true;
            for (const auto& thread : call.process().threads())
                call.memory().poke32(thread->teb() + kTebTlsSlots + slot * 4, 0);
            call.setResult(slot);
            return;
        }
    }
    call.setLastError(kErrorNotEnoughMemory);
    call.setResult(0xFFFFFFFF);
}

bool validSlot(ApiCall& call, std::uint32_t slot) {
    // A slot must be in range and currently allocated. Otherwise the failure result is set here.
    if (slot < kTebTlsSlotCount && Kernel32(call.process()).tlsSlots[slot])
        return true;
    call.setLastError(kErrorInvalidParameter);
    call.setResult(0);
    return false;
}

void TlsFree(ApiCall& call) {
    if (validSlot(call, call.arg(0))) {
        // Values in the threads' TEBs are left as they are, and TlsAlloc clears them when the slot
        // is reused.
        Kernel32(call.process()).tlsSlots[call.arg(0)] = false;
        call.setResult(1);
    }
}

void TlsGetValue(ApiCall& call) {
    if (validSlot(call, call.arg(0))) {
        // A stored 0 is a valid value, so the caller tells it apart from failure by the cleared
        // last error.
        call.setLastError(kErrorSuccess);
        call.setResult(call.memory().read32(call.thread().teb() + kTebTlsSlots + call.arg(0) * 4));
    }
}

void TlsSetValue(ApiCall& call) {
    if (validSlot(call, call.arg(0))) {
        // Only the calling thread's TEB is written. Slot 2, for example, lands at kTebTlsSlots + 8
        // in that TEB.
        call.memory().write32(call.thread().teb() + kTebTlsSlots + call.arg(0) * 4, call.arg(1));
        call.setResult(1);
    }
}

} // namespace

void AddSynchronizationFunctions(SystemLibrary& k) {
    // Each entry gives the export name, the count of 32-bit arguments popped on return, and the
    // handler. ExitThread uses stdcallRoutine because its handler is a coroutine.
    k.stdcall("Sleep", 1, Sleep);
    k.stdcall("SleepEx", 2, SleepEx);
    k.stdcall("WaitForSingleObject", 2, WaitForSingleObject);
    k.stdcall("WaitForMultipleObjects", 4, WaitForMultipleObjects);
    k.stdcall("CreateThread", 6, CreateThread);
    k.stdcallRoutine("ExitThread", 1, ExitThread);
    k.stdcall("GetExitCodeThread", 2, GetExitCodeThread);
    k.stdcall("SuspendThread", 1, SuspendThread);
    k.stdcall("ResumeThread", 1, ResumeThread);
    k.stdcall("SwitchToThread", 0, SwitchToThread);
    k.stdcall("InitializeCriticalSection", 1, InitializeCriticalSection);
    k.stdcall("InitializeCriticalSectionAndSpinCount", 2, InitializeCriticalSectionAndSpinCount);
    k.stdcall("EnterCriticalSection", 1, EnterCriticalSection);
    k.stdcall("TryEnterCriticalSection", 1, TryEnterCriticalSection);
    k.stdcall("LeaveCriticalSection", 1, LeaveCriticalSection);
    k.stdcall("DeleteCriticalSection", 1, DeleteCriticalSection);
    k.stdcall("CreateEventA", 4, CreateEventA);
    k.stdcall("SetEvent", 1, SetEvent);
    k.stdcall("ResetEvent", 1, ResetEvent);
    k.stdcall("CreateMutexA", 3, CreateMutexA);
    k.stdcall("ReleaseMutex", 1, ReleaseMutex);
    k.stdcall("CreateSemaphoreA", 4, CreateSemaphoreA);
    k.stdcall("ReleaseSemaphore", 3, ReleaseSemaphore);
    k.stdcall("InterlockedIncrement", 1, InterlockedIncrement);
    k.stdcall("InterlockedDecrement", 1, InterlockedDecrement);
    k.stdcall("InterlockedExchange", 2, InterlockedExchange);
    k.stdcall("InterlockedExchangeAdd", 2, InterlockedExchangeAdd);
    k.stdcall("InterlockedCompareExchange", 3, InterlockedCompareExchange);
    k.stdcall("TlsAlloc", 0, TlsAlloc);
    k.stdcall("TlsFree", 1, TlsFree);
    k.stdcall("TlsGetValue", 1, TlsGetValue);
    k.stdcall("TlsSetValue", 2, TlsSetValue);
}

} // namespace emulator::api
