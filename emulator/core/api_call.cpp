/*
 * Reads a host function's arguments from the guest stack at the ESP it was entered with, and
 * records the result registers and control transfers that the run loop applies afterwards.
 * GuestCall lets a host coroutine call a function in the program: await_suspend pushes the
 * arguments and a return into kernel32's CallbackReturn entry and points EIP at the function, and
 * await_resume reads EAX once control comes back.
 */
#include "emulator/core/api_call.h"

#include "emulator/core/process.h"

namespace emulator {

ApiCall::ApiCall(Process& process, Thread& thread, const SystemEntry* entry,
                 std::uint32_t trapAddress, std::uint32_t stackPointer)
    : process_(&process), thread_(&thread), entry_(entry), trapAddress_(trapAddress),
      entryStack_(stackPointer) {}

GuestMemory& ApiCall::memory() const {
    return process_->memory();
}

// argAddress skips the return address at entryStack, so slot 0 is at entryStack + 4 and slot 2 at
// entryStack + 12.
std::uint32_t ApiCall::arg(unsigned index) const {
    return memory().read32(argAddress(index));
}

std::uint64_t ApiCall::arg64(unsigned index) const {
    return memory().read64(argAddress(index));
}

double ApiCall::doubleArg(unsigned index) const {
    return memory().readDouble(argAddress(index));
}

std::string ApiCall::stringArg(unsigned index) const {
    return memory().readString(arg(index));
}

std::uint32_t ApiCall::returnAddress() const {
    return memory().read32(entryStack_);
}

void ApiCall::setLastError(std::uint32_t code) const {
    memory().poke32(thread_->teb() + kTebLastError, code);
}

void ApiCall::transfer(std::uint32_t eip, std::uint32_t esp) {
    transferred = true;
    transferEip = eip;
    transferEsp = esp;
}

void ApiCall::block() const {
    // Throwing means nothing after block() runs; the handler starts again from the top when the
    // wait is met.
    throw BlockThread{};
}

bool ApiCall::timedOut() const {
    return thread_->waitTimedOut;
}

void ApiCall::GuestCall::await_suspend(std::coroutine_handle<> routine) {
    Process& process = call.process();
    Thread& thread = call.thread();
    Cpu& cpu = process.cpu();
    const std::uint32_t before = cpu.get(Register::Esp);
    std::uint32_t esp = before;
    // Arguments are pushed last first, so the first ends at the lowest address, just above the
    // return address pushed next.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
        esp -= 4;
        process.memory().write32(esp, *it);
    }
    esp -= 4;
    // The function's RET lands on kernel32's CallbackReturn entry, which hands control back to the
    // host.
    process.memory().write32(esp, process.systemEntry("kernel32.dll", "CallbackReturn"));
    HostRoutine* owner = nullptr;
    // Finds the host routine whose ApiCall is this one; owner stays null when none matches.
    for (const auto& routine : thread.routines) {
        if (&routine->call == &call)
            owner = routine.get();
    }
    // The ESP from before the pushes is kept with the handle and the new ESP, alongside the owning
    // routine.
    thread.guestCalls.push_back({routine, before, esp, owner});
    cpu.set(Register::Esp, esp);
    cpu.set(Register::Eip, function);
}

std::uint32_t ApiCall::GuestCall::await_resume() const {
    return call.process().cpu().get(Register::Eax);
}

} // namespace emulator
