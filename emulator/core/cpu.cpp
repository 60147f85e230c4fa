/*
 * Runs the program's x86 code on a 32-bit Unicorn engine. enterUserMode builds a GDT, drops from
 * ring 0 to ring 3 through one IRET, resets the FPU and turns on paging; it sets memory_, gdt_ and
 * latch_, which the other methods use later. Interrupt, invalid-memory, invalid-instruction and
 * block hooks record why execution stopped in stop_ and stopRecorded_; runUntilStop clears both
 * before each run, and run turns a page fault into a memory fault with its access kind.
 * readContext and writeContext move register groups between Unicorn and a Context record.
 */
#include "emulator/core/cpu.h"

#include "emulator/core/system_dll_image.h"

#include <cstring>
#include <stdexcept>
#include <unicorn/unicorn.h>

namespace emulator {

using namespace platform::debugapi;

namespace {

// Indexed by static_cast<int>(Register) in get and set, so this order must match that enum's.
constexpr int kRegisterIds[] = {
    UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_EBX, UC_X86_REG_ESP,
    UC_X86_REG_EBP, UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EIP, UC_X86_REG_EFLAGS,
};

// Flags a program may change through a context: CF PF AF ZF SF TF DF OF, AC, ID.
constexpr std::uint32_t kUserFlags = 0x00000CD5 | 0x100 | 0x00040000 | 0x00200000;
// writeContext always ORs these in. For a context EFLAGS of 0x3202, masking with kUserFlags gives
// 0, so 0x202 is written: IOPL and IF cannot be changed through a context.
constexpr std::uint32_t kFixedFlags = 0x00000202; // reserved bit 1 and IF

// Packs an x86 segment descriptor: limit bits 0-15 at bits 0-15, base bits 0-23 at 16-39, access
// byte at 40-47, limit bits 16-19 at 48-51, flags at 52-55, base bits 24-31 at 56-63. Flags 0xC (4
// KiB granularity, 32-bit) make limit 0xFFFFF cover 4 GiB; 0x4 keeps the limit in bytes.
std::uint64_t segmentDescriptor(std::uint32_t base, std::uint32_t limit, std::uint8_t access,
                                std::uint8_t flags) {
    std::uint64_t d = limit & 0xFFFF;
    d |= std::uint64_t{base & 0xFFFFFF} << 16;
    d |= std::uint64_t{access} << 40;
    d |= std::uint64_t{(limit >> 16) & 0xF} << 48;
    d |= std::uint64_t{flags} << 52;
    d |= std::uint64_t{base >> 24} << 56;
    return d;
}

void check(uc_err error, const char* what) {
    if (error != UC_ERR_OK)
        throw std::runtime_error(std::string(what) + ": " + uc_strerror(error));
}

// GDT slots: kernel code and data for the way into user mode, user code and data,
// and the TEB.
constexpr std::uint32_t kKernelCode = 0x08;
constexpr std::uint32_t kKernelData = 0x10;
// Eight 8-byte entries, a 64-byte table at the start of the GDT page; the code and stack offsets
// below lie past it.
constexpr std::uint32_t kGdtEntries = 8;
constexpr std::uint32_t kBootCode = 0x800;  // an IRET within the GDT page
constexpr std::uint32_t kBootStack = 0xF00; // its frame
// Code that raises a divide error and a general-protection fault, for the latch.
constexpr std::uint32_t kDivideErrorCode = 0x900;
constexpr std::uint32_t kProtectionFaultCode = 0x910;

constexpr std::uint32_t kDivideErrorVector = 0;
constexpr std::uint32_t kProtectionFaultVector = 13;
constexpr std::uint32_t kPageFaultVector = 14;

constexpr std::uint32_t kCr0Paging = 0x80000000;
constexpr std::uint32_t kTrapFlagBit = 0x100;
// The longest x86 instruction, in bytes.
constexpr std::uint32_t kLongestInstruction = 15;

std::uint32_t pageOf(std::uint32_t address) {
    return address & ~(GuestMemory::kPageSize - 1);
}

} // namespace

Cpu::Cpu() {
    // Each hook range has begin 1 and end 0, begin above end, which Unicorn takes as every
    // address; the hooks live until uc_close.
    check(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), "cannot start the x86 emulator");
    uc_hook hook;
    uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&Cpu::onInterrupt), this, 1, 0);
    uc_hook_add(uc_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&Cpu::onInvalidMemory),
                this, 1, 0);
    uc_hook_add(uc_, &hook, UC_HOOK_INSN_INVALID,
                reinterpret_cast<void*>(&Cpu::onInvalidInstruction), this, 1, 0);
    uc_hook_add(uc_, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Cpu::onBlock), this, 1, 0);
    // Allocated once and reused by every probeAccess to save and restore the whole processor
    // state.
    check(uc_context_alloc(uc_, &probeState_), "processor state");
}

Cpu::~Cpu() {
    // The latch holds the engine, so it goes before uc_close.
    latch_.reset();
    uc_context_free(probeState_);
    uc_close(uc_);
}

void Cpu::enterUserMode(GuestMemory& memory, std::uint32_t gdtPage) {
    memory_ = &memory;
    gdt_ = gdtPage;
    std::uint64_t gdt[kGdtEntries] = {};
    gdt[kKernelCode / 8] = segmentDescriptor(0, 0xFFFFF, 0x9B, 0xC);
    gdt[kKernelData / 8] = segmentDescriptor(0, 0xFFFFF, 0x93, 0xC);
    gdt[kUserCode / 8] = segmentDescriptor(0, 0xFFFFF, 0xFB, 0xC);
    gdt[kUserData / 8] = segmentDescriptor(0, 0xFFFFF, 0xF3, 0xC);
    // The TEB entry starts at base 0; selectTeb puts each thread's TEB base in it.
    gdt[kTebSelector / 8] = segmentDescriptor(0, kTebLimit, 0xF3, 0x4);
    memory.poke(gdtPage, gdt, sizeof gdt);
    uc_x86_mmr gdtr{};
    gdtr.base = gdtPage;
    gdtr.limit = sizeof gdt - 1;
    check(uc_reg_write(uc_, UC_X86_REG_GDTR, &gdtr), "GDT");

    // The engine starts in ring 0 with kernel selectors, which the IRET below needs in order to
    // drop to ring 3.
    int selector = kKernelCode;
    uc_reg_write(uc_, UC_X86_REG_CS, &selector);
    selector = kKernelData;
    for (int reg : {UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES})
        uc_reg_write(uc_, reg, &selector);

    std::uint32_t oldProtect;
    memory.protect(gdtPage, GuestMemory::kPageSize, kPageExecuteReadWrite, oldProtect);
    // xor ecx, ecx; div ecx -- and -- mov ax, 0xFFF8; mov ds, ax (beyond the GDT)
    const std::uint8_t divideError[] = {0x31, 0xC9, 0xF7, 0xF1};
    const std::uint8_t protectionFault[] = {0x66, 0xB8, 0xF8, 0xFF, 0x8E, 0xD8};
    memory.poke(gdtPage + kDivideErrorCode, divideError, sizeof divideError);
    memory.poke(gdtPage + kProtectionFaultCode, protectionFault, sizeof protectionFault);
    // The latch gets a runner that starts at an EIP and returns the stop's interrupt vector, plus
    // the addresses of the two fault stubs.
    latch_ = std::make_unique<ExceptionLatch>(
        uc_, [this](std::uint32_t eip) { return runUntilStop(eip).interrupt; },
        gdtPage + kDivideErrorCode, gdtPage + kProtectionFaultCode);

    // Only an IRET can lower the privilege level: run one from the GDT page.
    const std::uint8_t iret = 0xCF;
    memory.poke(gdtPage + kBootCode, &iret, 1);
    const std::uint32_t after = gdtPage + kBootCode + 1;
    // IRET pops EIP, CS, EFLAGS and then, because CS is a ring-3 selector, ESP and SS; EFLAGS
    // 0x202 has IF set.
    const std::uint32_t frame[5] = {after, kUserCode, kFixedFlags, gdtPage + kBootStack, kUserData};
    memory.poke(gdtPage + kBootStack, frame, sizeof frame);
    set(Register::Esp, gdtPage + kBootStack);
    // Emulation ends when EIP reaches `after`, which is the IRET's own target, so exactly one
    // instruction runs.
    check(uc_emu_start(uc_, gdtPage + kBootCode, after, 0, 0), "entering user mode");
    memory.protect(gdtPage, GuestMemory::kPageSize, oldProtect, oldProtect);
    // SS already came from the frame; DS, ES and GS are loaded with the user selector now, and FS
    // waits for selectTeb.
    selector = kUserData;
    for (int reg : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_GS})
        uc_reg_write(uc_, reg, &selector);
    resetFloatingPoint();
    turnOnPaging();
}

void Cpu::turnOnPaging() {
    // CR3 is loaded before the PG bit is set, so paging starts with a directory in place.
    setPageDirectory(memory_->pageTable().directory());
    std::uint32_t cr0 = 0;
    uc_reg_read(uc_, UC_X86_REG_CR0, &cr0);
    cr0 |= kCr0Paging;
    check(uc_reg_write(uc_, UC_X86_REG_CR0, &cr0), "paging");
}

void Cpu::setPageDirectory(std::uint32_t directory) {
    check(uc_reg_write(uc_, UC_X86_REG_CR3, &directory), "page directory");
    memory_->pageTable().flushTranslations();
}

void Cpu::selectTeb(GuestMemory& memory, std::uint32_t teb) {
    const std::uint64_t descriptor = segmentDescriptor(teb, kTebLimit, 0xF3, 0x4);
    // Dividing by 8 and multiplying back clears the selector's low three bits, giving the entry's
    // byte offset. FS is then reloaded, because a segment register keeps the descriptor it had
    // when it was loaded.
    memory.poke(gdt_ + kTebSelector / 8 * 8, &descriptor, sizeof descriptor);
    int selector = kTebSelector;
    check(uc_reg_write(uc_, UC_X86_REG_FS, &selector), "loading FS");
}

void Cpu::resetFloatingPoint() {
    std::uint32_t value = 0x27F; // 53-bit precision, all exceptions masked
    uc_reg_write(uc_, UC_X86_REG_FPCW, &value);
    value = 0;
    uc_reg_write(uc_, UC_X86_REG_FPSW, &value);
    value = 0xFFFF;
    // A tag word of all ones marks every x87 register empty; MXCSR 0x1F80 masks all SSE
    // exceptions.
    uc_reg_write(uc_, UC_X86_REG_FPTAG, &value);
    value = 0x1F80;
    uc_reg_write(uc_, UC_X86_REG_MXCSR, &value);
}

std::uint32_t Cpu::get(Register r) const {
    std::uint32_t value = 0;
    uc_reg_read(uc_, kRegisterIds[static_cast<int>(r)], &value);
    return value;
}

std::uint32_t Cpu::floatingPointStatus() const {
    std::uint32_t value = 0;
    uc_reg_read(uc_, UC_X86_REG_FPSW, &value);
    return value;
}

void Cpu::set(Register r, std::uint32_t value) {
    uc_reg_write(uc_, kRegisterIds[static_cast<int>(r)], &value);
}

void Cpu::readContext(Context& c) const {
    const std::uint32_t flags = c.contextFlags;
    const auto read = [this](int id) {
        std::uint32_t value = 0;
        uc_reg_read(uc_, id, &value);
        return value;
    };
    // A group counts only when every bit of its constant is set in contextFlags, not just some of
    // them.
    if ((flags & kContextControl) == kContextControl) {
        c.ebp = read(UC_X86_REG_EBP);
        c.eip = read(UC_X86_REG_EIP);
        c.segCs = read(UC_X86_REG_CS) & 0xFFFF;
        c.eFlags = read(UC_X86_REG_EFLAGS);
        c.esp = read(UC_X86_REG_ESP);
        c.segSs = read(UC_X86_REG_SS) & 0xFFFF;
    }
    if ((flags & kContextInteger) == kContextInteger) {
        c.edi = read(UC_X86_REG_EDI);
        c.esi = read(UC_X86_REG_ESI);
        c.ebx = read(UC_X86_REG_EBX);
        c.edx = read(UC_X86_REG_EDX);
        c.ecx = read(UC_X86_REG_ECX);
        c.eax = read(UC_X86_REG_EAX);
    }
    if ((flags & kContextSegments) == kContextSegments) {
        c.segGs = read(UC_X86_REG_GS) & 0xFFFF;
        c.segFs = read(UC_X86_REG_FS) & 0xFFFF;
        c.segEs = read(UC_X86_REG_ES) & 0xFFFF;
        c.segDs = read(UC_X86_REG_DS) & 0xFFFF;
    }
    if ((flags & kContextFloatingPoint) == kContextFloatingPoint) {
        FloatingSaveArea& f = c.floatSave;
        f.controlWord = read(UC_X86_REG_FPCW) & 0xFFFF;
        f.statusWord = read(UC_X86_REG_FPSW) & 0xFFFF;
        f.tagWord = read(UC_X86_REG_FPTAG) & 0xFFFF;
        f.errorOffset = read(UC_X86_REG_FIP);
        // FCS fills the low 16 bits and the 11-bit last opcode bits 16-26; writeContext splits
        // them the same way.
        f.errorSelector = (read(UC_X86_REG_FCS) & 0xFFFF) | ((read(UC_X86_REG_FOP) & 0x7FF) << 16);
        f.dataOffset = read(UC_X86_REG_FDP);
        f.dataSelector = read(UC_X86_REG_FDS) & 0xFFFF;
        for (int i = 0; i < 8; ++i) {
            std::uint8_t value[16] = {};
            // Each ST register is read into a 16-byte buffer, and its first 10 bytes (the 80-bit
            // value) go to slot i of registerArea.
            uc_reg_read(uc_, UC_X86_REG_ST0 + i, value);
            std::memcpy(f.registerArea.data() + i * 10, value, 10);
        }
        f.cr0NpxState = 0;
    }
    if ((flags & kContextDebugRegisters) == kContextDebugRegisters) {
        // Hardware breakpoints are not emulated; the registers read as clear.
        c.dr0 = c.dr1 = c.dr2 = c.dr3 = c.dr6 = c.dr7 = 0;
    }
}

void Cpu::writeContext(const Context& c) {
    const std::uint32_t flags = c.contextFlags;
    const auto write = [this](int id, std::uint32_t value) { uc_reg_write(uc_, id, &value); };
    // CS and SS are never written from a context, and segment and debug groups are ignored here.
    if ((flags & kContextControl) == kContextControl) {
        write(UC_X86_REG_EBP, c.ebp);
        write(UC_X86_REG_EIP, c.eip);
        write(UC_X86_REG_ESP, c.esp);
        write(UC_X86_REG_EFLAGS, (c.eFlags & kUserFlags) | kFixedFlags);
    }
    if ((flags & kContextInteger) == kContextInteger) {
        write(UC_X86_REG_EDI, c.edi);
        write(UC_X86_REG_ESI, c.esi);
        write(UC_X86_REG_EBX, c.ebx);
        write(UC_X86_REG_EDX, c.edx);
        write(UC_X86_REG_ECX, c.ecx);
        write(UC_X86_REG_EAX, c.eax);
    }
    if ((flags & kContextFloatingPoint) == kContextFloatingPoint) {
        const FloatingSaveArea& f = c.floatSave;
        write(UC_X86_REG_FPCW, f.controlWord & 0xFFFF);
        // The status word carries the stack top, which the ST registers are relative to.
        write(UC_X86_REG_FPSW, f.statusWord & 0xFFFF);
        write(UC_X86_REG_FPTAG, f.tagWord & 0xFFFF);
        for (int i = 0; i < 8; ++i) {
            std::uint8_t value[16] = {};
            std::memcpy(value, f.registerArea.data() + i * 10, 10);
            uc_reg_write(uc_, UC_X86_REG_ST0 + i, value);
        }
        // The tag word is written again after the ST registers, so the context's tag word is what
        // stays.
        write(UC_X86_REG_FPTAG, f.tagWord & 0xFFFF);
        write(UC_X86_REG_FIP, f.errorOffset);
        write(UC_X86_REG_FCS, f.errorSelector & 0xFFFF);
        write(UC_X86_REG_FOP, (f.errorSelector >> 16) & 0x7FF);
        write(UC_X86_REG_FDP, f.dataOffset);
        write(UC_X86_REG_FDS, f.dataSelector & 0xFFFF);
    }
}

// With no instruction count, the run continues until a hook or a requested stop ends it. An
// invalid-instruction error that no hook recorded still ends up as InvalidInstruction.
CpuStop Cpu::runUntilStop(std::uint32_t eip) {
    stop_ = {};
    stopRecorded_ = false;
    const uc_err error = uc_emu_start(uc_, eip, 0, 0, 0);
    if (!stopRecorded_ && error == UC_ERR_INSN_INVALID)
        stop_.kind = CpuStop::Kind::InvalidInstruction;
    return stop_;
}

CpuStop Cpu::run(std::uint32_t eip) {
    CpuStop stop = runUntilStop(eip);
    if (stop.kind != CpuStop::Kind::Interrupt)
        return stop;
    // Divide errors and protection faults clear the latch and stay interrupts; a page fault
    // becomes a memory fault at CR2; other vectors pass through unchanged.
    switch (stop.interrupt) {
    case kDivideErrorVector:
    case kProtectionFaultVector:
        latch_->clear();
        break;
    case kPageFaultVector: {
        latch_->clear();
        std::uint32_t address = 0;
        uc_reg_read(uc_, UC_X86_REG_CR2, &address);
        stop.kind = CpuStop::Kind::MemoryFault;
        stop.faultAddress = address;
        stop.faultAccess = pageFaultAccess(get(Register::Eip), address);
        break;
    }
    default:
        break;
    }
    return stop;
}

Access Cpu::pageFaultAccess(std::uint32_t eip, std::uint32_t address) {
    const std::uint32_t page = pageOf(address);
    // A present page faults only when written.
    if (ProtectionAllows(memory_->pageProtection(address), Access::Read))
        return Access::Write;
    // Fetching the instruction, or its end in the next page. (A block that runs
    // into a page it may not fetch from faults at its start, a case taken for a
    // read here.)
    if (page == pageOf(eip) || (page > eip && page - eip < kLongestInstruction))
        return Access::Execute;
    return probeAccess(eip, page);
}

Access Cpu::probeAccess(std::uint32_t eip, std::uint32_t page) {
    PageTable& tables = memory_->pageTable();
    const std::uint32_t protect = memory_->pageProtection(page);
    // Steps the instruction once against a read-only directory with the page lent out. A fault on
    // the page means a write, a touch without a fault means a read, and neither means a fetch; the
    // saved state and the real directory are restored afterwards.
    saveState(probeState_);
    tables.lendScratch(page);
    setPageDirectory(tables.readOnlyDirectory());
    set(Register::Eflags, get(Register::Eflags) | kTrapFlagBit);
    CpuStop step;
    std::uint32_t faultAddress = 0;
    do {
        // A stop asked for from another thread may end the step before it starts.
        step = runUntilStop(eip);
        uc_reg_read(uc_, UC_X86_REG_CR2, &faultAddress);
    } while (step.kind == CpuStop::Kind::Interrupted && get(Register::Eip) == eip &&
             !tables.touched(page));
    const bool written = step.kind == CpuStop::Kind::Interrupt &&
                         step.interrupt == kPageFaultVector && pageOf(faultAddress) == page;
    const bool touched = tables.touched(page);
    tables.returnScratch(page, protect);
    restoreState(probeState_);
    setPageDirectory(tables.directory());
    if (written)
        return Access::Write;
    return touched ? Access::Read : Access::Execute;
}

void Cpu::stopFromHook() {
    uc_emu_stop(uc_);
}

uc_context* Cpu::allocateState() const {
    uc_context* state = nullptr;
    check(uc_context_alloc(uc_, &state), "thread state");
    return state;
}

void Cpu::freeState(uc_context* state) const {
    uc_context_free(state);
}

void Cpu::saveState(uc_context* state) const {
    uc_context_save(uc_, state);
}

void Cpu::restoreState(uc_context* state) {
    uc_context_restore(uc_, state);
}

void Cpu::onInterrupt(uc_struct* uc, std::uint32_t vector, void* self) {
    auto* cpu = static_cast<Cpu*>(self);
    // Trap interrupts go first to trapHandler_; if it returns true, execution goes on without a
    // stop.
    if (vector == kTrapVector && cpu->trapHandler_ && cpu->trapHandler_())
        return;
    cpu->stop_.kind = CpuStop::Kind::Interrupt;
    cpu->stop_.interrupt = vector;
    cpu->stopRecorded_ = true;
    uc_emu_stop(uc);
}

void Cpu::onBlock(uc_struct* uc, std::uint64_t, std::uint32_t, void* self) {
    auto* cpu = static_cast<Cpu*>(self);
    // Unicorn has set EIP to this block's start before calling the hook, so a
    // stop here leaves the state exact.
    if (cpu->stopRequested_.load(std::memory_order_relaxed) &&
        cpu->stopRequested_.exchange(false, std::memory_order_relaxed))
        uc_emu_stop(uc);
}

bool Cpu::onInvalidMemory(uc_struct*, int type, std::uint64_t address, int, std::int64_t,
                          void* self) {
    auto* cpu = static_cast<Cpu*>(self);
    // An unmapped read or write that coverForFault handles returns true, and Unicorn retries the
    // access.
    if ((type == UC_MEM_READ_UNMAPPED || type == UC_MEM_WRITE_UNMAPPED) && cpu->memory_ &&
        cpu->memory_->coverForFault(address))
        return true;
    cpu->stop_.kind = CpuStop::Kind::MemoryFault;
    cpu->stop_.faultAddress = static_cast<std::uint32_t>(address);
    // Read faults, whether unmapped or protected, fall to the default branch.
    switch (type) {
    case UC_MEM_WRITE_UNMAPPED:
    case UC_MEM_WRITE_PROT:
        cpu->stop_.faultAccess = Access::Write;
        break;
    case UC_MEM_FETCH_UNMAPPED:
    case UC_MEM_FETCH_PROT:
        cpu->stop_.faultAccess = Access::Execute;
        break;
    default:
        cpu->stop_.faultAccess = Access::Read;
        break;
    }
    cpu->stopRecorded_ = true;
    // Returning false makes Unicorn stop with an error; the recorded stop says why.
    return false;
}

bool Cpu::onInvalidInstruction(uc_struct*, void* self) {
    auto* cpu = static_cast<Cpu*>(self);
    cpu->stop_.kind = CpuStop::Kind::InvalidInstruction;
    cpu->stopRecorded_ = true;
    // Returning false makes Unicorn stop, and the stop recorded here is what runUntilStop returns.
    return false;
}

} // namespace emulator
