// The x86 processor of the emulated program: Unicorn in 32-bit protected mode,
// user-mode segments from a GDT of our own (FS selects the running thread's TEB),
// paging through the guest memory's page tables, and the reasons an emulation run
// stopped.
//
// Exactness: a fault the page tables refuse is a page fault raised inside the
// processor, which restores EIP and the flags of the faulting instruction; code
// runs with block chaining and no per-instruction hook. Execute faults come from
// Unicorn's checks as a block starts, where its state is exact too.
//
// A stop asked for from another thread is taken at the start of the next block,
// by a hook on every block: uc_emu_stop called from outside a run's own thread
// leaves EIP at the start of an earlier, already executed block whenever blocks
// were chained, and the thread would run those instructions twice.
#pragma once

#include "emulator/core/exception_latch.h"
#include "emulator/core/guest_memory.h"
#include "platform/debugapi/debug_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct uc_struct;
struct uc_context;

namespace emulator {

enum class Register {
    Eax,
    Ecx,
    Edx,
    Ebx,
    Esp,
    Ebp,
    Esi,
    Edi,
    Eip,
    Eflags,
};

// Why a run of the processor ended.
struct CpuStop {
    enum class Kind {
        Interrupted, // a stop was asked for (requestStop), or the run reached address 0
        Interrupt,   // an interrupt instruction or a processor exception
        MemoryFault, // an access the page protections do not allow
        InvalidInstruction,
    };
    Kind kind = Kind::Interrupted;
    std::uint32_t interrupt = 0; // Interrupt: the vector
    std::uint32_t faultAddress = 0;
    Access faultAccess = Access::Read;
};

class Cpu {
public:
    // User-mode selectors, as the programs expect to see them.
    static constexpr std::uint32_t kUserCode = 0x1B;
    static constexpr std::uint32_t kUserData = 0x23;
    static constexpr std::uint32_t kTebSelector = 0x3B;
    static constexpr std::uint32_t kTebLimit = 0x1FFF;

    Cpu();
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    uc_struct* engine() const { return uc_; }

    // Builds the GDT in a page of its own at `gdtPage` (reserved and committed by
    // the caller as GuestMemory pages), enters user mode and turns paging on with
    // the memory's page tables. The memory must outlive the processor's runs.
    void enterUserMode(GuestMemory& memory, std::uint32_t gdtPage);
    // Points FS at a thread's TEB.
    void selectTeb(GuestMemory& memory, std::uint32_t teb);
    // The x87 and SSE state of a new thread.
    void resetFloatingPoint();

    std::uint32_t get(Register r) const;
    // The x87 status word.
    std::uint32_t floatingPointStatus() const;
    void set(Register r, std::uint32_t value);

    // The registers the context flags name; unnamed members are left as they are.
    void readContext(platform::debugapi::Context& context) const;
    // Writes the registers the context flags name. Segment registers stay the
    // user-mode ones and EFLAGS keeps its system bits, as the platform does.
    void writeContext(const platform::debugapi::Context& context);

    // Called from inside a run when the program traps into a host function; true
    // when the call was served there and the run may go on.
    void setTrapHandler(std::function<bool()> handler) { trapHandler_ = std::move(handler); }

    // Runs from `eip` until something stops the processor. A memory fault reports
    // the address and the kind of access; EIP and the registers are those of the
    // faulting instruction.
    CpuStop run(std::uint32_t eip);
    // Asks the run under way, from any thread, to stop at the start of its next
    // block, where the state is exact. Asked between runs, it stops the next run
    // at its first block.
    void requestStop() { stopRequested_.store(true, std::memory_order_relaxed); }
    // Stops the run from inside one of its hooks, on the run's own thread.
    void stopFromHook();

    // The whole processor state, for switching threads.
    uc_context* allocateState() const;
    void freeState(uc_context* state) const;
    void saveState(uc_context* state) const;
    void restoreState(uc_context* state);

private:
    static void onInterrupt(uc_struct* uc, std::uint32_t vector, void* self);
    static bool onInvalidMemory(uc_struct* uc, int type, std::uint64_t address, int size,
                                std::int64_t value, void* self);
    static bool onInvalidInstruction(uc_struct* uc, void* self);
    static void onBlock(uc_struct* uc, std::uint64_t address, std::uint32_t size, void* self);

    CpuStop runUntilStop(std::uint32_t eip);
    void turnOnPaging();
    void setPageDirectory(std::uint32_t directory);
    // Read, write or execute, for a page fault at `address` by the instruction at `eip`.
    Access pageFaultAccess(std::uint32_t eip, std::uint32_t address);
    // Runs the instruction at `eip` once more with the page readable as zeros and
    // nothing writable, then puts everything back.
    Access probeAccess(std::uint32_t eip, std::uint32_t page);

    uc_struct* uc_ = nullptr;
    GuestMemory* memory_ = nullptr;
    std::uint32_t gdt_ = 0;
    CpuStop stop_;
    bool stopRecorded_ = false;
    std::atomic<bool> stopRequested_{false};
    std::unique_ptr<ExceptionLatch> latch_;
    std::function<bool()> trapHandler_;
    uc_context* probeState_ = nullptr;
};

} // namespace emulator
