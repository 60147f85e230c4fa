// One call of a host function by the program: its arguments on the thread's
// stack, its result, and how control goes on afterwards.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace emulator {

class GuestMemory;
class Process;
class Thread;
struct SystemEntry;

// Thrown by a handler that must wait: the thread blocks on its Wait and repeats the
// call when it is met.
struct BlockThread {};

class ApiCall {
public:
    ApiCall(Process& process, Thread& thread, const SystemEntry* entry, std::uint32_t trapAddress,
            std::uint32_t stackPointer);

    Process& process() const { return *process_; }
    Thread& thread() const { return *thread_; }
    GuestMemory& memory() const;
    const SystemEntry* entry() const { return entry_; }
    std::uint32_t trapAddress() const { return trapAddress_; }
    // ESP when the function was entered: it points at the caller's return address.
    std::uint32_t entryStack() const { return entryStack_; }

    // The 32-bit argument slot `index`; a 64-bit value or a double takes two slots.
    std::uint32_t arg(unsigned index) const;
    std::int32_t intArg(unsigned index) const { return static_cast<std::int32_t>(arg(index)); }
    std::uint64_t arg64(unsigned index) const;
    double doubleArg(unsigned index) const;
    std::uint32_t argAddress(unsigned index) const { return entryStack_ + 4 + 4 * index; }
    std::string stringArg(unsigned index) const;
    std::uint32_t returnAddress() const;

    void setResult(std::uint32_t value) { eax = value; }
    void setResult64(std::uint64_t value) {
        eax = static_cast<std::uint32_t>(value);
        edx = static_cast<std::uint32_t>(value >> 32);
    }
    void setDouble(double value) { result = value; }
    void setLastError(std::uint32_t code) const;

    // Continues at `eip` with `esp` instead of returning (longjmp, entry points).
    void transfer(std::uint32_t eip, std::uint32_t esp);
    // Leaves every register as the routine set it (exception dispatch).
    void keepRegisters() { keepRegisters_ = true; }

    // Blocks the thread until the wait set on it is met, then repeats the call.
    [[noreturn]] void block() const;
    // True while a call repeats after a block whose deadline passed.
    bool timedOut() const;

    // Awaitable call into the program's code; gives EAX back.
    struct GuestCall {
        ApiCall& call;
        std::uint32_t function;
        std::vector<std::uint32_t> arguments;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> routine);
        std::uint32_t await_resume() const;
    };
    template <typename... Arguments>
    GuestCall callGuest(std::uint32_t function, Arguments... arguments) {
        return GuestCall{*this, function, {static_cast<std::uint32_t>(arguments)...}};
    }

    // What the run loop applies when the call completes.
    std::uint32_t eax = 0;
    std::uint32_t edx = 0;
    double result = 0;
    bool transferred = false;
    std::uint32_t transferEip = 0;
    std::uint32_t transferEsp = 0;
    bool keepRegisters_ = false;
    bool stepAfter = false; // the trap flag was set when the call began

private:
    Process* process_;
    Thread* thread_;
    const SystemEntry* entry_;
    std::uint32_t trapAddress_;
    std::uint32_t entryStack_;
};

} // namespace emulator
