// One thread of the emulated program: its TEB and stack, its registers while it is
// off the processor, its suspend count, what it waits for, and the host routines
// that are in the middle of calls into its code.
#pragma once

#include "emulator/core/api_call.h"
#include "emulator/core/guest_task.h"
#include "emulator/core/kernel_object.h"
#include "platform/debugapi/debug_types.h"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

struct uc_context;

namespace emulator {

// Offsets in the TEB.
constexpr std::uint32_t kTebExceptionList = 0x00;
constexpr std::uint32_t kTebStackBase = 0x04;
constexpr std::uint32_t kTebStackLimit = 0x08;
constexpr std::uint32_t kTebSelf = 0x18;
constexpr std::uint32_t kTebProcessId = 0x20;
constexpr std::uint32_t kTebThreadId = 0x24;
constexpr std::uint32_t kTebThreadLocalStorage = 0x2C;
constexpr std::uint32_t kTebPeb = 0x30;
constexpr std::uint32_t kTebLastError = 0x34;
constexpr std::uint32_t kTebTlsSlots = 0xE10;
constexpr std::uint32_t kTebTlsSlotCount = 64;
constexpr std::uint32_t kTebSize = 0x2000;
// The second TEB page belongs to the emulator: a double result (kTebDoubleResult),
// then per-thread data of the C run-time from here on.
constexpr std::uint32_t kTebRuntimeData = 0x1100;

constexpr std::uint32_t kStillActive = 259;

class Thread : public KernelObject {
public:
    enum class State { Runnable, Blocked, Exited };

    // A call into the program made by a host routine: the routine to resume and
    // the stack pointers around the call.
    struct GuestCallFrame {
        std::coroutine_handle<> resume;
        std::uint32_t stackBefore; // ESP before the arguments were pushed
        std::uint32_t stackAtCall; // ESP at the call (pointing at the return address)
        struct HostRoutine* routine;
    };

    // What a blocked thread waits for; it runs again when any part is met and then
    // repeats the call that blocked.
    struct Wait {
        int readableFd = -1;
        std::optional<std::chrono::steady_clock::time_point> deadline;
        std::vector<std::shared_ptr<KernelObject>> objects;
        bool waitAll = false;
    };

    Thread(platform::debugapi::ThreadId id, std::uint32_t teb) : id_(id), teb_(teb) {}

    platform::debugapi::ThreadId id() const { return id_; }
    std::uint32_t teb() const { return teb_; }

    bool signaled() const override { return state == State::Exited; }
    bool waitable() const override { return true; }

    State state = State::Runnable;
    std::uint32_t suspendCount = 0;
    std::uint32_t exitCode = kStillActive;
    std::uint32_t stackBase = 0;       // top of the stack (exclusive)
    std::uint32_t stackLimit = 0;      // lowest committed stack address
    std::uint32_t stackAllocation = 0; // the stack's reservation
    std::uint32_t startAddress = 0;
    std::uint32_t parameter = 0;
    uc_context* savedState = nullptr; // registers while off the processor
    bool startNotified = false;       // its create-thread event was reported

    Wait wait;
    // The blocked call has been repeated at least once; handlers keep their
    // deadline here across repeats. Cleared when a call completes.
    std::optional<std::chrono::steady_clock::time_point> callDeadline;
    bool waitTimedOut = false;

    std::vector<GuestCallFrame> guestCalls;
    std::list<std::unique_ptr<struct HostRoutine>> routines;

    bool canRun() const { return state == State::Runnable && suspendCount == 0; }

private:
    platform::debugapi::ThreadId id_;
    std::uint32_t teb_;
};

// A host routine under way on a thread: the call it serves and its coroutine.
struct HostRoutine {
    ApiCall call;
    GuestTask task;
};

} // namespace emulator
