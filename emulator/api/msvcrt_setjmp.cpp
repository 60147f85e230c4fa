// msvcrt: setjmp and longjmp. The jump buffer holds EBP, EBX, EDI, ESI, ESP and
// EIP after the call, then the thread's exception registration, which longjmp
// restores with the registers.
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

namespace emulator::api {

namespace {

// The registration word follows the six 4-byte register words, at 6 * 4 = 24. _setjmp3 writes its
// cookie at offset 32.
constexpr std::uint32_t kRegistration = 24;
constexpr std::uint32_t kCookie = 32;
constexpr std::uint32_t kSetjmp3Cookie = 0x56433230; // "VC20"

void save(ApiCall& call) {
    Cpu& cpu = call.process().cpu();
    const std::uint32_t buffer = call.arg(0);
    // The saved ESP is the entry stack plus 4, the stack pointer after the return address is
    // popped. EIP is the return address, so a later longjmp resumes just after the setjmp call.
    const std::uint32_t words[6] = {cpu.get(Register::Ebp), cpu.get(Register::Ebx),
                                    cpu.get(Register::Edi), cpu.get(Register::Esi),
                                    call.entryStack() + 4,  call.returnAddress()};
    call.memory().write(buffer, words, sizeof words);
    call.memory().write32(buffer + kRegistration,
                          call.memory().read32(call.thread().teb() + kTebExceptionList));
    // The direct return from setjmp is always 0.
    call.setResult(0);
}

void setjmp3(ApiCall& call) {
    save(call);
    // _setjmp3 saves the same state and then adds the cookie; its further arguments are not read.
    call.memory().write32(call.arg(0) + kCookie, kSetjmp3Cookie);
}

void longjmp_(ApiCall& call) {
    GuestMemory& memory = call.memory();
    Cpu& cpu = call.process().cpu();
    const std::uint32_t buffer = call.arg(0);
    const std::uint32_t value = call.arg(1);
    std::uint32_t words[6];
    memory.read(buffer, words, sizeof words);
    // The saved exception registration is restored into the current thread's TEB before the
    // registers.
    memory.write32(call.thread().teb() + kTebExceptionList, memory.read32(buffer + kRegistration));
    cpu.set(Register::Ebp, words[0]);
    cpu.set(Register::Ebx, words[1]);
    cpu.set(Register::Edi, words[2]);
    cpu.set(Register::Esi, words[3]);
    // A value of 0 becomes 1, so the resumed setjmp always returns nonzero.
    cpu.set(Register::Eax, value ? value : 1);
    // Jumps to the saved return address on the saved stack, so execution continues as if setjmp
    // had just returned the value in EAX.
    call.transfer(words[5], words[4]);
}

} // namespace

void AddCrtJumpFunctions(SystemLibrary& m) {
    m.cdecl("_setjmp", save);
    m.cdecl("_setjmp3", setjmp3);
    m.cdecl("longjmp", longjmp_);
}

} // namespace emulator::api
