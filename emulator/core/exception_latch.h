// QEMU remembers a divide error, a general-protection fault or a page fault as
// "in flight" and turns the next such exception into a double fault (the one
// after that stops the processor), until the first is delivered through the IDT.
// Unicorn hands every exception to its hook instead of delivering it, so QEMU
// never forgets: a program's second division by zero would be a double fault.
//
// No register of Unicorn's interface holds that memory; a saved context does. The
// latch finds the field once, by raising both kinds of exception from a known
// state and comparing the contexts, and afterwards clears it after each exception
// the emulator takes. Construction fails (throws) when no single field fits,
// which would mean a Unicorn unlike the one this was written against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct uc_struct;
struct uc_context;

namespace emulator {

class ExceptionLatch {
public:
    // `raise` runs the processor at an address and returns the exception vector
    // it stopped with; `divideError` and `protectionFault` hold code that raises
    // vector 0 and vector 13. The processor's state is as before afterwards.
    ExceptionLatch(uc_struct* uc, const std::function<std::uint32_t(std::uint32_t)>& raise,
                   std::uint32_t divideError, std::uint32_t protectionFault);
    ~ExceptionLatch();
    ExceptionLatch(const ExceptionLatch&) = delete;
    ExceptionLatch& operator=(const ExceptionLatch&) = delete;

    // Forgets the exception in flight. Costs a save and a restore of the context.
    void clear();

private:
    uc_struct* uc_;
    uc_context* state_ = nullptr;
    std::size_t offset_ = 0; // of the field within the saved context
};

} // namespace emulator
