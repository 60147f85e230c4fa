// The records and constants of the 32-bit Windows debugging interface, as the
// debugger uses them: thread contexts, exception records, debug events, memory
// regions, page protections. Layouts that the debugger reads out of the debuggee's
// memory (the context) keep their byte layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <utility>

namespace platform::debugapi {

using ProcessId = std::uint32_t;
using ThreadId = std::uint32_t;
// A handle to a process or thread of a debuggee, valid in the debugger; 0 is none.
using Handle = std::uint32_t;

// Creation flags.
constexpr std::uint32_t kDebugProcess = 0x1;
constexpr std::uint32_t kDebugOnlyThisProcess = 0x2;

// Continue statuses.
constexpr std::uint32_t kDbgContinue = 0x00010002;
constexpr std::uint32_t kDbgExceptionNotHandled = 0x80010001;

// Context flags.
constexpr std::uint32_t kContextI386 = 0x00010000;
constexpr std::uint32_t kContextControl = kContextI386 | 0x1;       // EBP EIP CS EFLAGS ESP SS
constexpr std::uint32_t kContextInteger = kContextI386 | 0x2;       // EDI ESI EBX EDX ECX EAX
constexpr std::uint32_t kContextSegments = kContextI386 | 0x4;      // GS FS ES DS
constexpr std::uint32_t kContextFloatingPoint = kContextI386 | 0x8; // the x87 save area
constexpr std::uint32_t kContextDebugRegisters = kContextI386 | 0x10;
constexpr std::uint32_t kContextFull = kContextControl | kContextInteger | kContextSegments;
constexpr std::uint32_t kContextAll = kContextFull | kContextFloatingPoint | kContextDebugRegisters;

constexpr std::uint32_t kTrapFlag = 0x100;

// Exception codes.
constexpr std::uint32_t kExceptionGuardPage = 0x80000001;
constexpr std::uint32_t kExceptionDatatypeMisalignment = 0x80000002;
constexpr std::uint32_t kExceptionBreakpoint = 0x80000003;
constexpr std::uint32_t kExceptionSingleStep = 0x80000004;
constexpr std::uint32_t kExceptionAccessViolation = 0xC0000005;
constexpr std::uint32_t kExceptionInPageError = 0xC0000006;
constexpr std::uint32_t kExceptionIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kExceptionNoncontinuable = 0xC0000025;
constexpr std::uint32_t kExceptionArrayBoundsExceeded = 0xC000008C;
constexpr std::uint32_t kExceptionFltDenormalOperand = 0xC000008D;
constexpr std::uint32_t kExceptionFltDivideByZero = 0xC000008E;
constexpr std::uint32_t kExceptionFltInexactResult = 0xC000008F;
constexpr std::uint32_t kExceptionFltInvalidOperation = 0xC0000090;
constexpr std::uint32_t kExceptionFltOverflow = 0xC0000091;
constexpr std::uint32_t kExceptionFltStackCheck = 0xC0000092;
constexpr std::uint32_t kExceptionFltUnderflow = 0xC0000093;
constexpr std::uint32_t kExceptionIntDivideByZero = 0xC0000094;
constexpr std::uint32_t kExceptionIntOverflow = 0xC0000095;
constexpr std::uint32_t kExceptionPrivilegedInstruction = 0xC0000096;
constexpr std::uint32_t kExceptionStackOverflow = 0xC00000FD;
constexpr std::uint32_t kExceptionNoncontinuableFlag = 0x1;

// Access-violation parameter 0: what the access was.
constexpr std::uint32_t kAccessRead = 0;
constexpr std::uint32_t kAccessWrite = 1;
constexpr std::uint32_t kAccessExecute = 8;

// Page protections.
constexpr std::uint32_t kPageNoAccess = 0x01;
constexpr std::uint32_t kPageReadOnly = 0x02;
constexpr std::uint32_t kPageReadWrite = 0x04;
constexpr std::uint32_t kPageWriteCopy = 0x08;
constexpr std::uint32_t kPageExecute = 0x10;
constexpr std::uint32_t kPageExecuteRead = 0x20;
constexpr std::uint32_t kPageExecuteReadWrite = 0x40;
constexpr std::uint32_t kPageExecuteWriteCopy = 0x80;
constexpr std::uint32_t kPageGuard = 0x100;
constexpr std::uint32_t kPageNoCache = 0x200;
constexpr std::uint32_t kPageWriteCombine = 0x400;

// Memory states and types of a region.
constexpr std::uint32_t kMemCommit = 0x1000;
constexpr std::uint32_t kMemReserve = 0x2000;
constexpr std::uint32_t kMemFree = 0x10000;
constexpr std::uint32_t kMemPrivate = 0x20000;
constexpr std::uint32_t kMemMapped = 0x40000;
constexpr std::uint32_t kMemImage = 0x1000000;

// Process access rights.
constexpr std::uint32_t kProcessVmRead = 0x0010;
constexpr std::uint32_t kProcessAllAccess = 0x1F0FFF;

// System error codes the interface sets as the last error.
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorNotSupported = 50;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorSemTimeout = 121;
constexpr std::uint32_t kErrorBadExeFormat = 193;
constexpr std::uint32_t kErrorPartialCopy = 299;
constexpr std::uint32_t kErrorInvalidAddress = 487;
constexpr std::uint32_t kErrorNoAccess = 998;
constexpr std::uint32_t kErrorProcessAborted = 1067;
constexpr std::uint32_t kErrorNotConnected = 2250;

#pragma pack(push, 4)
struct FloatingSaveArea {
    std::uint32_t controlWord;
    std::uint32_t statusWord;
    std::uint32_t
        tagWord; // two bits a register, physical order: 00 valid, 01 zero, 10 special, 11 empty
    std::uint32_t errorOffset;
    std::uint32_t errorSelector;
    std::uint32_t dataOffset;
    std::uint32_t dataSelector;
    std::array<std::uint8_t, 80> registerArea; // ST(0) to ST(7), ten bytes each
    std::uint32_t cr0NpxState;
};

// The i386 thread context without the extended registers: 204 bytes.
struct Context {
    std::uint32_t contextFlags;
    std::uint32_t dr0, dr1, dr2, dr3, dr6, dr7;
    FloatingSaveArea floatSave;
    std::uint32_t segGs, segFs, segEs, segDs;
    std::uint32_t edi, esi, ebx, edx, ecx, eax;
    std::uint32_t ebp, eip, segCs, eFlags, esp, segSs;
};
#pragma pack(pop)
static_assert(sizeof(FloatingSaveArea) == 112);
static_assert(sizeof(Context) == 204);

constexpr std::uint32_t kExceptionMaximumParameters = 15;

struct ExceptionRecord {
    std::uint32_t exceptionCode = 0;
    std::uint32_t exceptionFlags = 0;
    std::uint32_t exceptionRecord = 0; // address of a chained record in the debuggee
    std::uint32_t exceptionAddress = 0;
    std::uint32_t numberParameters = 0;
    std::array<std::uint32_t, kExceptionMaximumParameters> exceptionInformation{};
};

struct MemoryBasicInformation {
    std::uint32_t baseAddress = 0;
    std::uint32_t allocationBase = 0;
    std::uint32_t allocationProtect = 0;
    std::uint32_t regionSize = 0;
    std::uint32_t state = 0;
    std::uint32_t protect = 0;
    std::uint32_t type = 0;
};

// An open file that a debug event hands over (the image of the process or of a
// DLL); the receiver owns it: it is closed with the last move of it.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

enum class DebugEventCode : std::uint32_t {
    Exception = 1,
    CreateThread = 2,
    CreateProcess = 3,
    ExitThread = 4,
    ExitProcess = 5,
    LoadDll = 6,
    UnloadDll = 7,
    OutputDebugString = 8,
    Rip = 9,
};

struct ExceptionDebugInfo {
    ExceptionRecord exceptionRecord;
    std::uint32_t firstChance = 0;
};

struct CreateThreadDebugInfo {
    Handle thread = 0;
    std::uint32_t threadLocalBase = 0;
    std::uint32_t startAddress = 0;
};

struct CreateProcessDebugInfo {
    FileHandle file;
    Handle process = 0;
    Handle thread = 0;
    std::uint32_t baseOfImage = 0;
    std::uint32_t debugInfoFileOffset = 0;
    std::uint32_t debugInfoSize = 0;
    std::uint32_t threadLocalBase = 0;
    std::uint32_t startAddress = 0;
    std::uint32_t imageName = 0; // address in the debuggee of a pointer to the name, or 0
    std::uint16_t unicode = 0;
};

struct ExitDebugInfo {
    std::uint32_t exitCode = 0;
};

struct LoadDllDebugInfo {
    FileHandle file;
    std::uint32_t baseOfDll = 0;
    std::uint32_t debugInfoFileOffset = 0;
    std::uint32_t debugInfoSize = 0;
    std::uint32_t imageName = 0; // address in the debuggee of a pointer to the name, or 0
    std::uint16_t unicode = 0;
};

struct UnloadDllDebugInfo {
    std::uint32_t baseOfDll = 0;
};

struct OutputDebugStringInfo {
    std::uint32_t debugStringData = 0; // address in the debuggee
    std::uint16_t unicode = 0;
    std::uint16_t debugStringLength = 0; // counting the terminating NUL
};

struct RipInfo {
    std::uint32_t error = 0;
    std::uint32_t type = 0;
};

// One debug event; the member that `code` names is filled in.
struct DebugEvent {
    DebugEventCode code = DebugEventCode::Exception;
    ProcessId processId = 0;
    ThreadId threadId = 0;
    ExceptionDebugInfo exception;
    CreateThreadDebugInfo createThread;
    CreateProcessDebugInfo createProcessInfo;
    ExitDebugInfo exitThread;
    ExitDebugInfo exitProcess;
    LoadDllDebugInfo loadDll;
    UnloadDllDebugInfo unloadDll;
    OutputDebugStringInfo debugString;
    RipInfo ripInfo;
};

// The text of a system error code, as the platform words it.
std::string SystemErrorText(std::uint32_t code);

} // namespace platform::debugapi
