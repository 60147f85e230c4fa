// The debugging interface driven as the debugger's engine drives it: start under
// debug control, the loader's breakpoint, breakpoints made of 0xCC, single steps,
// contexts with the x87 state, memory, code protection around a call into a DLL,
// exceptions passed to the program, break-in, attach, terminate.
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_image.h"
#include "platform/debugapi/winrun_debug_api.h"
#include "tests/emulator/program_runner.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace emulator::testing {
namespace {

using namespace platform::debugapi;
namespace pe = formats::pe;

// Both flags together put the started program under this debugger's control, as the engine passes
// them.
constexpr std::uint32_t kDebugFlags = kDebugProcess | kDebugOnlyThisProcess;

// The file an event hands over, read whole through its descriptor.
std::vector<std::uint8_t> readWhole(const FileHandle& file) {
    // Reads with pread at an offset that grows by each chunk, so the descriptor's own position is
    // never moved; it stops at end of file (0) or on the first error (-1) and returns whatever was
    // read by then.
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    ssize_t n;
    off_t at = 0;
    while ((n = ::pread(file.get(), chunk, sizeof chunk, at)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        at += n;
    }
    return bytes;
}

// Resolves a COFF symbol of the built program to its address when loaded at its preferred base;
// only symbols placed in a section (section number above 0) count, and the first one with the name
// wins.
std::uint32_t symbolAddress(const std::string& name, const std::string& program = "debuggee.exe") {
    std::string error;
    auto image = pe::Image::load(ProgramPath(program), error);
    std::vector<pe::CoffSymbol> symbols;
    pe::ReadCoffSymbols(*image, symbols, error);
    for (const auto& symbol : symbols) {
        if (symbol.name == name && symbol.sectionNumber > 0) {
            // COFF section numbers are 1-based, hence the minus one.
            const auto& section = image->sections()[symbol.sectionNumber - 1];
            // For example, base 0x400000, a section at 0x1000 and a symbol value of 0x20 give
            // 0x401020.
            return image->optionalHeader().imageBase + section.virtualAddress + symbol.value;
        }
    }
    // A missing symbol records a test failure, and the 0 returned still lets the caller go on.
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

// A debugging run of the sample, with the engine's usual moves.
class Debuggee {
public:
    // The program runs in a fresh temporary directory, with stdout and stderr captured to files
    // there and no input; a non-empty mode is passed as the single argument after the path.
    explicit Debuggee(const std::string& mode = {}, const std::string& program = "debuggee.exe")
        : api_(WinrunPath()) {
        StartupInfo startup;
        startup.currentDirectory = directory_.path().string();
        startup.streams.output = platform::StreamSpec::file(directory_.file("output"));
        startup.streams.error = platform::StreamSpec::file(directory_.file("errors"));
        startup.streams.input = platform::StreamSpec::null();
        const std::string commandLine = ProgramPath(program) + (mode.empty() ? "" : " " + mode);
        started_ = api_.createProcess(commandLine, kDebugFlags, startup, info_);
    }

    // After any failure in the test, the program's stderr is added to the report to help explain
    // it.
    ~Debuggee() {
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << "program errors: "
                          << testing_support::ReadFile(directory_.file("errors"));
    }

    WinrunDebugApi& api() { return api_; }
    bool started() const { return started_; }
    const ProcessInformation& info() const { return info_; }
    std::string output() { return testing_support::ReadFile(directory_.file("output")); }

    // Remembers the event's thread and code, because continueDebugEvent must name the thread that
    // reported the event.
    DebugEvent next() {
        DebugEvent event;
        EXPECT_TRUE(api_.waitForDebugEvent(event, 20000)) << "no debug event";
        last_ = event.threadId;
        lastCode_ = event.code;
        return event;
    }
    // Continues the last event seen; a status of kDbgExceptionNotHandled passes an exception on to
    // the program's own handlers.
    void go(std::uint32_t status = kDbgContinue) {
        EXPECT_TRUE(api_.continueDebugEvent(info_.processId, last_, status))
            << api_.lastErrorText() << " after event " << static_cast<int>(lastCode_);
    }
    // Continues events until one with this code, which it returns.
    DebugEvent until(DebugEventCode code) {
        // Exceptions on the way are passed to the program unhandled, and other events are simply
        // continued; a failure (such as a timed-out wait) ends the loop, so a dead session cannot
        // spin forever.
        for (;;) {
            DebugEvent event = next();
            if (event.code == code || ::testing::Test::HasFailure())
                return event;
            go(event.code == DebugEventCode::Exception ? kDbgExceptionNotHandled : kDbgContinue);
        }
    }
    // Runs to the loader's breakpoint and stops there.
    DebugEvent toLoaderBreakpoint() {
        // Relies on the loader's breakpoint being the first exception the started program reports.
        DebugEvent event = until(DebugEventCode::Exception);
        EXPECT_EQ(event.exception.exceptionRecord.exceptionCode, kExceptionBreakpoint);
        return event;
    }

    std::uint32_t read32(std::uint32_t address) {
        std::uint32_t value = 0;
        EXPECT_TRUE(api_.readProcessMemory(info_.process, address, &value, 4, nullptr));
        return value;
    }
    void write32(std::uint32_t address, std::uint32_t value) {
        EXPECT_TRUE(api_.writeProcessMemory(info_.process, address, &value, 4, nullptr));
    }
    // A breakpoint as the engine writes one: the page made writable for the byte.
    std::uint8_t setByte(std::uint32_t address, std::uint8_t value) {
        std::uint8_t old = 0;
        std::uint32_t protect = 0, ignored = 0;
        EXPECT_TRUE(api_.readProcessMemory(info_.process, address, &old, 1, nullptr));
        EXPECT_TRUE(api_.virtualProtectEx(info_.process, address, 1, kPageReadWrite, &protect));
        EXPECT_TRUE(api_.writeProcessMemory(info_.process, address, &value, 1, nullptr));
        EXPECT_TRUE(api_.virtualProtectEx(info_.process, address, 1, protect, &ignored));
        return old;
    }
    // Always reads the initial thread; by default it includes the integer, control and x87
    // registers.
    Context context(std::uint32_t flags = kContextFull | kContextFloatingPoint) {
        Context c{};
        c.contextFlags = flags;
        EXPECT_TRUE(api_.getThreadContext(info_.thread, c));
        return c;
    }
    void setContext(const Context& c) { EXPECT_TRUE(api_.setThreadContext(info_.thread, c)); }

private:
    testing_support::TempDir directory_;
    WinrunDebugApi api_;
    ProcessInformation info_;
    bool started_ = false;
    // Thread and code of the latest event from next(), used by go() and by its failure message.
    ThreadId last_ = 0;
    DebugEventCode lastCode_ = DebugEventCode::Exception;
};

TEST(DebugApi, ReportsTheStartAsThePlatformDoes) {
    Debuggee d;
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();

    // The first event must be the process creation, naming the same process and thread that
    // createProcess returned.
    DebugEvent created = d.next();
    ASSERT_EQ(created.code, DebugEventCode::CreateProcess);
    EXPECT_EQ(created.processId, d.info().processId);
    EXPECT_EQ(created.threadId, d.info().threadId);
    const CreateProcessDebugInfo& info = created.createProcessInfo;
    EXPECT_EQ(info.baseOfImage, 0x400000u);
    EXPECT_EQ(info.startAddress, symbolAddress("_mainCRTStartup"));
    EXPECT_NE(info.threadLocalBase, 0u);
    EXPECT_NE(info.debugInfoFileOffset, 0u); // the COFF symbols
    // The event hands over the executable itself, which starts with the MZ signature.
    const auto exe = readWhole(info.file);
    ASSERT_GE(exe.size(), 2u);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    // The image name: a pointer in the debuggee to UTF-16 text.
    std::uint16_t name[32] = {};
    // imageName is the address of a pointer, so it is read once to get the text's address; 24
    // bytes are 12 UTF-16 units, the length of "debuggee.exe".
    const std::uint32_t nameAddress = d.read32(info.imageName);
    EXPECT_TRUE(d.api().readProcessMemory(d.info().process, nameAddress, name, 24, nullptr));
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name), 12), u"debuggee.exe");
    d.go();

    // The system DLLs come as real images, with export directories.
    std::vector<std::string> dlls;
    // DLL loads are continued one by one until another kind of event arrives; each DLL file must
    // parse as a PE, and its preferred base must equal the base where it was loaded.
    DebugEvent event = d.next();
    while (event.code == DebugEventCode::LoadDll) {
        std::string error;
        auto image = pe::Image::parse(readWhole(event.loadDll.file), error);
        ASSERT_TRUE(image) << error;
        pe::ExportTable exports;
        ASSERT_TRUE(pe::ReadExports(*image, exports, error)) << error;
        dlls.push_back(exports.dllName);
        EXPECT_EQ(image->optionalHeader().imageBase, event.loadDll.baseOfDll);
        d.go();
        event = d.next();
    }
    // Exactly these two DLLs, in this order.
    EXPECT_EQ(dlls, (std::vector<std::string>{"KERNEL32.dll", "msvcrt.dll"}));

    // The loader's breakpoint comes before the program's entry point.
    ASSERT_EQ(event.code, DebugEventCode::Exception);
    const ExceptionRecord& breakpoint = event.exception.exceptionRecord;
    EXPECT_EQ(breakpoint.exceptionCode, kExceptionBreakpoint);
    EXPECT_EQ(event.exception.firstChance, 1u);
    // The loader's breakpoint lies in system code, at or above the bound that the protection test
    // treats as kernel32.
    EXPECT_GE(breakpoint.exceptionAddress, 0x7C800000u);
    std::uint8_t int3 = 0;
    d.api().readProcessMemory(d.info().process, breakpoint.exceptionAddress, &int3, 1, nullptr);
    EXPECT_EQ(int3, 0xCC);
    // The thread stops one byte past the 0xCC, while the exception names the 0xCC itself.
    EXPECT_EQ(d.context().eip, breakpoint.exceptionAddress + 1);
    d.go();

    DebugEvent text = d.until(DebugEventCode::OutputDebugString);
    // The zeroed 32-byte buffer supplies a terminator for STREQ even if the reported length leaves
    // out the NUL.
    char message[32] = {};
    EXPECT_TRUE(d.api().readProcessMemory(d.info().process, text.debugString.debugStringData,
                                          message, text.debugString.debugStringLength, nullptr));
    EXPECT_STREQ(message, "hello debugger");
    d.go();

    // The program's own handler takes the access violation it was passed.
    DebugEvent violation = d.until(DebugEventCode::Exception);
    const ExceptionRecord& record = violation.exception.exceptionRecord;
    EXPECT_EQ(record.exceptionCode, kExceptionAccessViolation);
    EXPECT_EQ(violation.exception.firstChance, 1u);
    ASSERT_EQ(record.numberParameters, 2u);
    // A write to address 0: kind of access, then the address.
    EXPECT_EQ(record.exceptionInformation[0], kAccessWrite);
    EXPECT_EQ(record.exceptionInformation[1], 0u);
    // A fault, unlike a breakpoint, leaves EIP on the faulting instruction.
    EXPECT_EQ(d.context().eip, record.exceptionAddress);
    // Passing the fault as not handled lets the program's handler run, which prints "caught
    // c0000005".
    d.go(kDbgExceptionNotHandled);

    DebugEvent exit = d.until(DebugEventCode::ExitProcess);
    EXPECT_EQ(exit.exitProcess.exitCode, 7u);
    EXPECT_EQ(d.output(), "start 1\nsum 9 factor 3\nhalf 2.50\nticks yes\ncaught c0000005\n");
}

TEST(DebugApi, BreaksSingleStepsAndChangesTheProgram) {
    Debuggee d;
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    d.toLoaderBreakpoint();
    const std::uint32_t add = symbolAddress("_add");
    // The first byte of _add is patched while the program waits at the loader's breakpoint, so the
    // first call already stops there.
    const std::uint8_t saved = d.setByte(add, 0xCC);
    EXPECT_EQ(saved, 0x55); // push ebp
    d.go();

    // At the breakpoint EIP is one past the 0xCC; the arguments are on the stack.
    DebugEvent hit = d.next();
    ASSERT_EQ(hit.code, DebugEventCode::Exception);
    EXPECT_EQ(hit.exception.exceptionRecord.exceptionCode, kExceptionBreakpoint);
    EXPECT_EQ(hit.exception.exceptionRecord.exceptionAddress, add);
    Context c = d.context();
    EXPECT_EQ(c.eip, add + 1);
    // At entry, [esp] is the return address, so the first two arguments sit at esp+4 and esp+8;
    // the first call passes 0 and 0.
    EXPECT_EQ(d.read32(c.esp + 4), 0u);
    EXPECT_EQ(d.read32(c.esp + 8), 0u);

    // Back onto the instruction, then one instruction per trap flag.
    d.setByte(add, saved);
    Context control{};
    control.contextFlags = kContextControl;
    // Only the control registers are fetched and set, leaving the others as they are.
    control = d.context(kContextControl);
    control.eip = add;
    control.eFlags |= kTrapFlag;
    d.setContext(control);
    d.go();
    // push ebp takes 1 byte and mov ebp, esp takes 2, so the steps land at add+1 and add+3.
    const std::uint32_t expected[] = {add + 1, add + 3}; // push ebp; mov ebp, esp
    for (std::uint32_t eip : expected) {
        DebugEvent step = d.next();
        ASSERT_EQ(step.code, DebugEventCode::Exception);
        EXPECT_EQ(step.exception.exceptionRecord.exceptionCode, kExceptionSingleStep);
        Context after = d.context(kContextControl);
        EXPECT_EQ(after.eip, eip);
        EXPECT_EQ(step.exception.exceptionRecord.exceptionAddress, eip);
        // The trap flag is found cleared after each single-step exception, so it has to be set
        // again before each further step.
        EXPECT_FALSE(after.eFlags & kTrapFlag);
        after.eFlags |= kTrapFlag;
        d.setContext(after);
        d.go();
    }
    // The step that follows is continued without the flag, after the breakpoint is
    // armed again: the next call stops there with its own arguments.
    DebugEvent last = d.next();
    EXPECT_EQ(last.exception.exceptionRecord.exceptionCode, kExceptionSingleStep);
    d.setByte(add, 0xCC);
    d.go();
    hit = d.next();
    ASSERT_EQ(hit.exception.exceptionRecord.exceptionCode, kExceptionBreakpoint);
    c = d.context();
    EXPECT_EQ(d.read32(c.esp + 8), 3u); // i * factor with i = 1
    // Restores the byte and rewinds to the start of _add, as before, so the second call runs its
    // real first instruction.
    d.setByte(add, saved);
    c.eip = add;
    c.contextFlags = kContextControl;
    d.setContext(c);
    // The program computes with what the debugger writes.
    d.write32(symbolAddress("_factor"), 10);

    // A double left in ST(0) shows in the context's x87 save area.
    const std::uint32_t half = symbolAddress("_half");
    const std::uint8_t halfByte = d.setByte(half, 0xCC);
    d.go();
    hit = d.until(DebugEventCode::Exception);
    ASSERT_EQ(hit.exception.exceptionRecord.exceptionAddress, half);
    c = d.context();
    // On entry to _half, [esp] holds the address in the caller that it returns to.
    const std::uint32_t returnAddress = d.read32(c.esp);
    d.setByte(half, halfByte);
    c.eip = half;
    c.contextFlags = kContextControl;
    d.setContext(c);
    // A breakpoint on that return address stops the program right after _half returns, with its
    // double still in ST(0).
    const std::uint8_t returnByte = d.setByte(returnAddress, 0xCC);
    d.go();
    hit = d.until(DebugEventCode::Exception);
    ASSERT_EQ(hit.exception.exceptionRecord.exceptionAddress, returnAddress);
    c = d.context();
    long double top = 0;
    // The first 10 bytes of the save area hold ST(0) as an 80-bit extended value, copied into a
    // zeroed long double.
    std::memcpy(&top, c.floatSave.registerArea.data(), 10);
    EXPECT_EQ(top, 2.5L);
    // Bits 11-13 of the status word give TOP; the tag word has two bits for each physical
    // register, and 3 means empty. With one value pushed onto an empty stack TOP is 7, so bits
    // 14-15 are checked.
    const std::uint32_t stackTop = (c.floatSave.statusWord >> 11) & 7;
    EXPECT_NE((c.floatSave.tagWord >> (2 * stackTop)) & 3, 3u); // ST(0) is not empty
    // Undoes the return breakpoint and rewinds to it, so the caller goes on normally.
    d.setByte(returnAddress, returnByte);
    c.eip = returnAddress;
    c.contextFlags = kContextControl;
    d.setContext(c);
    d.go();

    EXPECT_EQ(d.until(DebugEventCode::ExitProcess).exitProcess.exitCode, 7u);
    EXPECT_EQ(d.output(), "start 1\nsum 23 factor 10\nhalf 2.50\nticks yes\ncaught c0000005\n");
}

TEST(DebugApi, ProtectedCodeFaultsAtTheReturnFromADll) {
    Debuggee d;
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    d.toLoaderBreakpoint();
    // The import stub of GetTickCount: jmp [slot].
    const std::uint32_t stub = symbolAddress("_GetTickCount@0");
    std::uint8_t opcode[2] = {};
    d.api().readProcessMemory(d.info().process, stub, opcode, 2, nullptr);
    // FF 25 is the encoding of an indirect jmp through an absolute memory operand.
    EXPECT_EQ(opcode[0], 0xFF);
    EXPECT_EQ(opcode[1], 0x25);
    const std::uint8_t saved = d.setByte(stub, 0xCC);
    d.go();
    DebugEvent hit = d.until(DebugEventCode::Exception);
    ASSERT_EQ(hit.exception.exceptionRecord.exceptionAddress, stub)
        << std::hex << hit.exception.exceptionRecord.exceptionCode;
    d.setByte(stub, saved);
    Context c = d.context();
    // The call into the stub has just pushed the return address, which is where the DLL will come
    // back to.
    const std::uint32_t returnAddress = d.read32(c.esp);
    // A single trap-flag step runs only the jmp, leaving EIP at the DLL's entry.
    c.eip = stub;
    c.eFlags |= kTrapFlag;
    c.contextFlags = kContextControl;
    d.setContext(c);
    d.go();
    DebugEvent step = d.next();
    ASSERT_EQ(step.exception.exceptionRecord.exceptionCode, kExceptionSingleStep);
    const std::uint32_t inDll = d.context().eip;
    EXPECT_GE(inDll, 0x7C800000u); // in kernel32

    // The code of the program loses all access, as the engine takes it.
    MemoryBasicInformation region;
    // The first section of the image, which starts at 0x400000; a successful query returns the
    // size of the structure.
    const std::uint32_t codeStart = 0x401000;
    ASSERT_EQ(d.api().virtualQueryEx(d.info().process, codeStart, region), sizeof region);
    EXPECT_EQ(region.baseAddress, codeStart);
    EXPECT_EQ(region.state, kMemCommit);
    EXPECT_EQ(region.protect, kPageExecuteRead);
    EXPECT_EQ(region.type, kMemImage);
    std::uint32_t old = 0;
    // The whole region, not just one page, becomes inaccessible while the thread is in the DLL.
    ASSERT_TRUE(d.api().virtualProtectEx(d.info().process, region.baseAddress, region.regionSize,
                                         kPageNoAccess, &old));
    EXPECT_EQ(old, kPageExecuteRead);
    d.go();

    DebugEvent fault = d.next();
    ASSERT_EQ(fault.code, DebugEventCode::Exception);
    const ExceptionRecord& record = fault.exception.exceptionRecord;
    EXPECT_EQ(record.exceptionCode, kExceptionAccessViolation);
    // Returning into the protected code faults at the return address itself, with an execute kind
    // of access naming that address.
    EXPECT_EQ(record.exceptionAddress, returnAddress);
    EXPECT_EQ(record.exceptionInformation[0], kAccessExecute);
    EXPECT_EQ(record.exceptionInformation[1], returnAddress);
    EXPECT_EQ(d.context().eip, returnAddress);
    std::uint32_t ignored;
    // The old protection comes back before continuing; continuing with kDbgContinue treats the
    // fault as handled, so the return instruction's target runs again and the program completes.
    ASSERT_TRUE(d.api().virtualProtectEx(d.info().process, region.baseAddress, region.regionSize,
                                         old, &ignored));
    d.go();
    EXPECT_EQ(d.until(DebugEventCode::ExitProcess).exitProcess.exitCode, 7u);
    EXPECT_NE(d.output().find("ticks yes"), std::string::npos);
}

TEST(DebugApi, AFirstChanceFaultShowsTheFaultingInstructionAndItsFlags) {
    Debuggee d({}, "faults.exe");
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    DebugEvent fault = d.until(DebugEventCode::Exception);
    // Skips the loader's breakpoint and any others, stopping at the first exception of another
    // kind; the failure check ends the loop if waits stop working.
    while (fault.exception.exceptionRecord.exceptionCode == kExceptionBreakpoint && !HasFailure()) {
        d.go();
        fault = d.until(DebugEventCode::Exception);
    }
    const ExceptionRecord& record = fault.exception.exceptionRecord;
    ASSERT_EQ(record.exceptionCode, kExceptionAccessViolation);
    const std::uint32_t instruction = symbolAddress("_fault_readNull", "faults.exe");
    EXPECT_EQ(record.exceptionAddress, instruction);
    const Context c = d.context();
    EXPECT_EQ(c.eip, instruction);
    EXPECT_EQ(c.eax, 0x80000000u); // the add before the fault happened, the load did not
    // The mask 0x8D5 covers CF, PF, AF, ZF, SF and OF; 0x894 means OF (0x800), SF (0x80), AF
    // (0x10) and PF (0x4) are set, while CF and ZF are clear.
    EXPECT_EQ(c.eFlags & 0x8D5, 0x894u); // OF SF AF PF from that add
    d.go(kDbgExceptionNotHandled);
    EXPECT_EQ(d.until(DebugEventCode::ExitProcess).exitProcess.exitCode, 0u);
}

TEST(DebugApi, AnUnhandledExceptionGetsASecondChanceThenEnds) {
    // In the crash mode the program takes one access violation itself and then raises one it does
    // not handle.
    Debuggee d("crash");
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    int firstChances = 0;
    // Every access violation is passed to the program; a second-chance one that is passed on ends
    // the process, and the exit code is the exception code.
    for (;;) {
        DebugEvent event = d.next();
        if (event.code == DebugEventCode::ExitProcess) {
            EXPECT_EQ(event.exitProcess.exitCode, kExceptionAccessViolation);
            break;
        }
        if (event.code == DebugEventCode::Exception &&
            event.exception.exceptionRecord.exceptionCode == kExceptionAccessViolation) {
            if (event.exception.firstChance) {
                ++firstChances;
            } else {
                // Two first-chance reports come before the second chance: the handled fault, then
                // the crash.
                EXPECT_EQ(firstChances, 2); // the handled one, then the crash
                EXPECT_EQ(event.exception.exceptionRecord.exceptionInformation[1], 0u);
            }
            d.go(kDbgExceptionNotHandled);
            continue;
        }
        d.go();
    }
}

TEST(DebugApi, BreaksInWhileTheProgramRuns) {
    Debuggee d("spin");
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    d.toLoaderBreakpoint();
    d.go();
    const std::uint32_t spin = symbolAddress("_spin");
    // Requests reach a running program between its instructions.
    EXPECT_EQ(d.read32(spin), 1u);
    // Waits until the program has entered its loop, so that the suspension below catches it inside
    // _main.
    while (d.read32(symbolAddress("_spins")) == 0 && !HasFailure()) {
    }
    // suspendThread and resumeThread return the previous count: 0 and 1 going up, then 2, 1 and 0
    // coming down, and the last call leaves the thread running.
    EXPECT_EQ(d.api().suspendThread(d.info().thread), 0u);
    EXPECT_EQ(d.api().suspendThread(d.info().thread), 1u);
    const Context c = d.context();
    EXPECT_GE(c.eip, symbolAddress("_main"));
    EXPECT_LT(c.eip, symbolAddress("_main") + 0x200);
    EXPECT_EQ(d.api().resumeThread(d.info().thread), 2u);
    EXPECT_EQ(d.api().resumeThread(d.info().thread), 1u);
    EXPECT_EQ(d.api().resumeThread(d.info().thread), 0u);

    // Two threads of the debugger at once, while the program runs.
    auto reader = [&] {
        for (int i = 0; i < 40; ++i) {
            std::uint32_t value = 0;
            EXPECT_TRUE(d.api().readProcessMemory(d.info().process, spin, &value, 4, nullptr));
            Context context{};
            context.contextFlags = kContextControl;
            EXPECT_TRUE(d.api().getThreadContext(d.info().thread, context));
        }
    };
    std::thread other(reader);
    reader();
    other.join();

    // Clearing _spin ends the program's loop; it then prints "spun" and exits with 5.
    d.write32(spin, 0);
    EXPECT_EQ(d.until(DebugEventCode::ExitProcess).exitProcess.exitCode, 5u);
    EXPECT_EQ(d.output(), "spun\n");
}

TEST(DebugApi, ThreadsComeAndGoAsEvents) {
    // The threads mode of features.exe starts three extra threads, each reported by create and
    // exit events.
    Debuggee d("threads", "features.exe");
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    std::set<ThreadId> created, exited;
    std::vector<std::string> dlls;
    for (;;) {
        DebugEvent event = d.next();
        if (event.code == DebugEventCode::ExitProcess) {
            EXPECT_EQ(event.exitProcess.exitCode, 0u);
            break;
        }
        if (event.code == DebugEventCode::CreateThread) {
            created.insert(event.threadId);
            EXPECT_NE(event.createThread.thread, 0u);
            Context c{};
            c.contextFlags = kContextControl;
            // The handle given in the create event must already work for getThreadContext.
            EXPECT_TRUE(d.api().getThreadContext(event.createThread.thread, c));
        }
        if (event.code == DebugEventCode::ExitThread) {
            exited.insert(event.threadId);
            // Each thread's exit code is checked only for being a multiple of 11.
            EXPECT_EQ(event.exitThread.exitCode % 11, 0u);
        }
        d.go();
    }
    EXPECT_EQ(created.size(), 3u);
    EXPECT_EQ(exited, created);
    // The initial thread is reported by the process-creation event, never as a CreateThread.
    EXPECT_EQ(created.count(d.info().threadId), 0u);
}

TEST(DebugApi, MemoryIsReadAndWrittenWholeOrNotAtAll) {
    Debuggee d;
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    d.toLoaderBreakpoint();
    // The last page of the image's headers, then the page before the first section.
    MemoryBasicInformation region;
    // The page just below the image base is free.
    ASSERT_EQ(d.api().virtualQueryEx(d.info().process, 0x3FF000, region), sizeof region);
    EXPECT_EQ(region.state, kMemFree);
    std::uint8_t buffer[16] = {};
    // 99 is a sentinel: a failed read must reset the count to 0.
    std::size_t done = 99;
    // The 16 bytes span 8 free bytes and 8 bytes of the image; the read fails as a whole, with a
    // partial-copy error and nothing counted.
    EXPECT_FALSE(d.api().readProcessMemory(d.info().process, 0x400000 - 8, buffer, 16, &done));
    EXPECT_EQ(d.api().lastError(), kErrorPartialCopy);
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(d.api().readProcessMemory(d.info().process, 0x400000, buffer, 16, &done));
    EXPECT_EQ(done, 16u);
    // Headers are read-only to the program, yet a debugger writes them (as the
    // platform's WriteProcessMemory does); a page without access refuses both.
    const std::uint8_t mark = 0x5A;
    EXPECT_TRUE(d.api().writeProcessMemory(d.info().process, 0x400040, &mark, 1, nullptr));
    std::uint32_t old;
    // The header page goes from read-only to no access, after which writes and reads there both
    // fail.
    ASSERT_TRUE(d.api().virtualProtectEx(d.info().process, 0x400000, 1, kPageNoAccess, &old));
    EXPECT_EQ(old, kPageReadOnly);
    EXPECT_FALSE(d.api().writeProcessMemory(d.info().process, 0x400040, &mark, 1, nullptr));
    EXPECT_FALSE(d.api().readProcessMemory(d.info().process, 0x400000, buffer, 1, nullptr));
    // Protection cannot be changed on a free page.
    EXPECT_FALSE(d.api().virtualProtectEx(d.info().process, 0x3FF000, 1, kPageReadWrite, &old));
    EXPECT_TRUE(d.api().terminateProcess(d.info().process, 0));
}

TEST(DebugApi, AttachesToARunningWinrunByItsProcessId) {
    testing_support::TempDir directory;
    platform::ProcessOptions options;
    options.workingDirectory = directory.path().string();
    options.output = platform::StreamSpec::file(directory.file("output"));
    // winrun is started as an ordinary child process, not under debug control, so the attach below
    // has to find it by pid.
    auto winrun =
        platform::Process::start({WinrunPath(), ProgramPath("debuggee.exe"), "spin"}, options);
    ASSERT_TRUE(winrun);
    WinrunDebugApi api(WinrunPath());
    const auto process = static_cast<ProcessId>(winrun->pid());
    bool attached = false;
    // Up to 200 tries 20 ms apart, about 4 seconds, because the process may not accept an attach
    // right after it starts.
    for (int attempt = 0; attempt < 200 && !attached; ++attempt) {
        attached = api.debugActiveProcess(process);
        if (!attached)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(attached) << api.lastErrorText();

    std::vector<DebugEventCode> codes;
    Handle processHandle = 0;
    DebugEvent event;
    for (;;) {
        ASSERT_TRUE(api.waitForDebugEvent(event, 20000));
        codes.push_back(event.code);
        if (event.code == DebugEventCode::CreateProcess)
            processHandle = event.createProcessInfo.process;
        if (event.code == DebugEventCode::Exception)
            break;
        api.continueDebugEvent(event.processId, event.threadId, kDbgContinue);
    }
    // As the platform attaches: the process, its DLLs, then a breakpoint in a
    // thread made for it.
    EXPECT_EQ(codes,
              (std::vector<DebugEventCode>{DebugEventCode::CreateProcess, DebugEventCode::LoadDll,
                                           DebugEventCode::LoadDll, DebugEventCode::CreateThread,
                                           DebugEventCode::Exception}));
    EXPECT_EQ(event.exception.exceptionRecord.exceptionCode, kExceptionBreakpoint);
    // A second attach to a process that already has a debugger is refused.
    EXPECT_FALSE(api.debugActiveProcess(process)); // one debugger at a time
    const std::uint32_t zero = 0;
    // Clearing _spin while stopped lets the loop end once the program is continued.
    EXPECT_TRUE(api.writeProcessMemory(processHandle, symbolAddress("_spin"), &zero, 4, nullptr));
    api.continueDebugEvent(event.processId, event.threadId, kDbgContinue);
    for (;;) {
        ASSERT_TRUE(api.waitForDebugEvent(event, 20000));
        if (event.code == DebugEventCode::ExitProcess)
            break;
        api.continueDebugEvent(event.processId, event.threadId, kDbgContinue);
    }
    EXPECT_EQ(event.exitProcess.exitCode, 5u);
    // winrun's own exit status must match the exit code reported to the debugger.
    winrun->wait();
    EXPECT_EQ(winrun->exitCode(), 5);
}

TEST(DebugApi, TerminateEndsTheProgramWithTheCodeGiven) {
    Debuggee d("spin");
    ASSERT_TRUE(d.started()) << d.api().lastErrorText();
    d.toLoaderBreakpoint();
    // Ending the process from the loader's breakpoint still produces an ExitProcess event carrying
    // the given code.
    EXPECT_TRUE(d.api().terminateProcess(d.info().process, 42));
    EXPECT_EQ(d.until(DebugEventCode::ExitProcess).exitProcess.exitCode, 42u);
    std::uint8_t byte;
    // Once the process has exited, its memory can no longer be read through the handle.
    EXPECT_FALSE(d.api().readProcessMemory(d.info().process, 0x400000, &byte, 1, nullptr));
}

TEST(DebugApi, RefusesAProgramThatCannotStart) {
    testing_support::TempDir directory;
    testing_support::WriteFile(directory.file("text.exe"), "not a program");
    WinrunDebugApi api(WinrunPath());
    StartupInfo startup;
    startup.currentDirectory = directory.path().string();
    ProcessInformation info;
    // A missing file, a file without the MZ signature and an empty command line, each with its
    // error code and a fragment of the error text; the empty fragment matches any text.
    const struct {
        std::string commandLine;
        std::uint32_t error;
        const char* text;
    } cases[] = {
        {directory.file("missing.exe"), kErrorFileNotFound, "cannot be opened"},
        {directory.file("text.exe") + " arg", kErrorBadExeFormat, "no MZ signature"},
        {"", kErrorInvalidParameter, ""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(api.createProcess(c.commandLine, kDebugFlags, startup, info)) << c.commandLine;
        EXPECT_EQ(api.lastError(), c.error) << c.commandLine;
        EXPECT_NE(api.lastErrorText().find(c.text), std::string::npos) << api.lastErrorText();
    }
    DebugEvent event;
    // With no process started, a wait with zero timeout fails with the semaphore-timeout error.
    EXPECT_FALSE(api.waitForDebugEvent(event, 0));
    EXPECT_EQ(api.lastError(), kErrorSemTimeout);
}

} // namespace
} // namespace emulator::testing
