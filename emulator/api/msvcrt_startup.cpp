// msvcrt: start-up and exit, the variables the start-up code asks for, errno,
// signals, the floating-point control word and the run-time's locks.
#include "emulator/api/crt_state.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/api/sync_objects.h"
#include "emulator/core/process.h"

#include <cstring>
#include <map>

namespace emulator::api {

namespace {

constexpr std::uint32_t kSigDefault = 0;
constexpr std::uint32_t kSigIgnore = 1;
constexpr std::uint32_t kSigError = 0xFFFFFFFF;
constexpr std::int32_t kSignals[] = {2 /*INT*/,   4 /*ILL*/,    8 /*FPE*/, 11 /*SEGV*/,
                                     15 /*TERM*/, 21 /*BREAK*/, 22 /*ABRT*/};
constexpr std::uint32_t kAbortExitCode = 3;

// Resolves the process's run-time state on each call, so these functions keep nothing between
// calls except what CrtState, the process extensions and the guest's memory hold.
CrtState& crt(ApiCall& call) {
    return Crt(call.process());
}

// --- what the start-up code asks for

void getmainargs(ApiCall& call) {
    CrtState& state = crt(call);
    GuestMemory& memory = call.memory();
    // state.argc, state.argv and state.environ are guest addresses of the run-time's variables, so
    // each value is read from guest memory and then written through the caller's out-pointer.
    memory.write32(call.arg(0), memory.read32(state.argc));
    memory.write32(call.arg(1), memory.read32(state.argv));
    memory.write32(call.arg(2), memory.read32(state.environ));
    call.setResult(0);
}

void set_app_type(ApiCall&) {}

// The math functions report their errors through errno; a _matherr handler
// the start-up code registers is never needed.
void setusermatherr(ApiCall&) {}

// Each __p_ function returns the guest address of its variable, not its value, so the caller can
// read and assign it.
void p_fmode(ApiCall& call) {
    call.setResult(crt(call).fmode);
}
void p_commode(ApiCall& call) {
    call.setResult(crt(call).commode);
}
void p_acmdln(ApiCall& call) {
    call.setResult(crt(call).acmdln);
}
void p_argc(ApiCall& call) {
    call.setResult(crt(call).argc);
}
void p_argv(ApiCall& call) {
    call.setResult(crt(call).argv);
}
void p_environ(ApiCall& call) {
    call.setResult(crt(call).environ);
}
void p_initenv(ApiCall& call) {
    call.setResult(crt(call).initenv);
}
void p_pctype(ApiCall& call) {
    call.setResult(crt(call).pctype);
}
void p_mb_cur_max(ApiCall& call) {
    call.setResult(crt(call).mbCurMax);
}
// Unlike __p___mb_cur_max, this returns the value stored at the variable.
void mb_cur_max_func(ApiCall& call) {
    call.setResult(call.memory().read32(crt(call).mbCurMax));
}
void iob_func(ApiCall& call) {
    call.setResult(crt(call).iob);
}

// Calls each non-null function pointer of [begin, end).
GuestTask initterm(ApiCall& call) {
    const std::uint32_t begin = call.arg(0), end = call.arg(1);
    // Entries are 4-byte guest pointers. The loop runs only while at < end, so an empty or
    // reversed range calls nothing.
    for (std::uint32_t at = begin; at < end; at += 4) {
        const std::uint32_t function = call.memory().read32(at);
        if (function)
            co_await call.callGuest(function);
    }
}

// As _initterm, but stops at the first function that returns non-zero.
GuestTask initterm_e(ApiCall& call) {
    const std::uint32_t begin = call.arg(0), end = call.arg(1);
    for (std::uint32_t at = begin; at < end; at += 4) {
        const std::uint32_t function = call.memory().read32(at);
        if (!function)
            continue;
        const std::uint32_t result = co_await call.callGuest(function);
        // The non-zero value from the failing initializer becomes _initterm_e's own result, and
        // the functions after it are not called.
        if (result) {
            call.setResult(result);
            co_return;
        }
    }
    call.setResult(0);
}

// --- exit

void flushAll(ApiCall& call) {
    // Flushes every stream in CrtState.streams, whether or not it is a standard one.
    for (auto& [file, stream] : crt(call).streams)
        stream->flush(call);
}

// Runs the atexit functions, newest first; each runs once even if one of them
// calls exit again.
GuestTask runExitFunctions(ApiCall& call) {
    auto& functions = crt(call).exitFunctions;
    // Each function is popped before it is called. A nested exit then finds only the functions not
    // yet run, which gives the once-only rule.
    while (!functions.empty()) {
        const std::uint32_t function = functions.back();
        functions.pop_back();
        co_await call.callGuest(function);
    }
}

// The order matters: the atexit functions run first so their output is still buffered and gets
// flushed before the process ends.
GuestTask exit_(ApiCall& call) {
    const std::uint32_t code = call.arg(0);
    co_await runExitFunctions(call);
    flushAll(call);
    co_await call.process().exitProcess(call, code);
}

// _exit ends the process at once, without exit functions or flushing.
GuestTask exitQuickly(ApiCall& call) {
    co_await call.process().exitProcess(call, call.arg(0));
}

// _cexit does the work of exit but returns to the caller instead of ending the process.
GuestTask cexit(ApiCall& call) {
    co_await runExitFunctions(call);
    flushAll(call);
}

void c_exit(ApiCall&) {}

void onexit(ApiCall& call) {
    // _onexit and atexit share the process-wide table that runExitFunctions drains. Only their
    // results differ: the function itself, or 0.
    crt(call).exitFunctions.push_back(call.arg(0));
    call.setResult(call.arg(0));
}

void atexit(ApiCall& call) {
    crt(call).exitFunctions.push_back(call.arg(0));
    call.setResult(0);
}

// __dllonexit(function, &begin, &end): appends to a DLL's own table of exit functions.
void dllonexit(ApiCall& call) {
    GuestMemory& memory = call.memory();
    GuestHeap& heap = *crt(call).heap;
    const std::uint32_t function = call.arg(0), beginAddress = call.arg(1),
                        endAddress = call.arg(2);
    const std::uint32_t begin = memory.read32(beginAddress), end = memory.read32(endAddress);
    // The table's length comes from the two stored pointers. For example, begin=table and
    // end=table+8 gives count 2, so the table grows to 12 bytes, the function goes in at +8, and
    // end becomes table+12. A null begin starts a new 4-byte table.
    const std::uint32_t count = begin ? (end - begin) / 4 : 0;
    const std::uint32_t table = begin ? heap.reallocate(begin, (count + 1) * 4) : heap.allocate(4);
    // On an allocation failure the result is 0, and the caller's begin and end pointers are left
    // unchanged.
    if (!table) {
        call.setResult(0);
        return;
    }
    memory.write32(table + count * 4, function);
    memory.write32(beginAddress, table);
    memory.write32(endAddress, table + (count + 1) * 4);
    call.setResult(function);
}

void writeToStderr(ApiCall& call, const std::string& text) {
    // The stream for the third _iob entry receives the text. If that FILE has no stream, nothing
    // is written.
    Stream* err = StreamOf(call, crt(call).iob + 2 * kFileSize);
    if (err) {
        err->write(call, text.data(), text.size());
        err->flush(call);
    }
}

GuestTask amsg_exit(ApiCall& call) {
    char text[64];
    // The code is formatted as two digits after "R60", so an argument of 8 gives "R6008" and 19
    // gives "R6019".
    std::snprintf(text, sizeof text, "\nruntime error R60%02u\n", call.arg(0));
    writeToStderr(call, text);
    flushAll(call);
    // Exit functions are not run here, unlike exit.
    co_await call.process().exitProcess(call, 255);
}

// --- signals

bool knownSignal(std::int32_t signal) {
    // Only the signal numbers listed in kSignals are accepted by signal and raise.
    return std::find(std::begin(kSignals), std::end(kSignals), signal) != std::end(kSignals);
}

void signal_(ApiCall& call) {
    const auto signal = static_cast<std::int32_t>(call.arg(0));
    if (!knownSignal(signal)) {
        // For an unlisted signal, errno is set to 22 and kSigError is returned; no handler is
        // stored.
        SetErrno(call, 22);
        call.setResult(kSigError);
        return;
    }
    auto& handlers = crt(call).signalHandlers;
    // A signal that has never been set reports kSigDefault as its previous handler.
    const std::uint32_t previous = handlers.count(signal) ? handlers[signal] : kSigDefault;
    handlers[signal] = call.arg(1);
    call.setResult(previous);
}

// Runs the handler of a signal (reset to the default first, as the run-time
// does); without one, the program ends with exit code 3.
GuestTask deliverSignal(ApiCall& call, std::int32_t signal) {
    auto& handlers = crt(call).signalHandlers;
    // Handler values 0 and 1 are treated as the default and ignore actions, and any other value is
    // called as a guest function.
    const std::uint32_t handler = handlers.count(signal) ? handlers[signal] : kSigDefault;
    if (handler == kSigIgnore)
        co_return;
    if (handler == kSigDefault) {
        // Only signal 22 prints the termination message before the default action ends the process
        // with exit code 3.
        if (signal == 22)
            writeToStderr(call, "\nabnormal program termination\n");
        flushAll(call);
        co_await call.process().exitProcess(call, kAbortExitCode);
        co_return;
    }
    // The reset comes before the call, so a second raise of the same signal from inside the
    // handler gets the default action.
    handlers[signal] = kSigDefault;
    co_await call.callGuest(handler, signal);
}

GuestTask raise_(ApiCall& call) {
    const auto signal = static_cast<std::int32_t>(call.arg(0));
    if (!knownSignal(signal)) {
        // Unlike signal, raise leaves errno alone for an unknown signal.
        call.setResult(0xFFFFFFFF);
        co_return;
    }
    co_await deliverSignal(call, signal);
    call.setResult(0);
}

GuestTask abort_(ApiCall& call) {
    // If the handler for 22 is the default, deliverSignal already ends the process. This point is
    // reached only when the handler is ignored or returns.
    co_await deliverSignal(call, 22);
    // A handler that returns does not stop the abort.
    writeToStderr(call, "\nabnormal program termination\n");
    flushAll(call);
    co_await call.process().exitProcess(call, kAbortExitCode);
}

// --- errno

void errno_(ApiCall& call) {
    // errno is per thread: the result is the address of a slot in the calling thread's TEB.
    call.setResult(call.thread().teb() + kThreadErrno);
}

void doserrno(ApiCall& call) {
    call.setResult(call.thread().teb() + kThreadDosErrno);
}

// --- the x87 control word in the run-time's own bit layout

struct ControlBits {
    std::uint32_t crt;
    std::uint32_t x87;
};
// Each pair maps one exception-mask bit between the run-time's layout and the x87 control word.
constexpr ControlBits kExceptionMasks[] = {
    {0x10, 0x01},    // invalid
    {0x80000, 0x02}, // denormal
    {0x08, 0x04},    // zero divide
    {0x04, 0x08},    // overflow
    {0x02, 0x10},    // underflow
    {0x01, 0x20},    // inexact
};

// Worked example: 0x27F has all six mask bits set, which gives 0x8001F. Its rounding field (bits
// 10-11) is 0. Its precision field (bits 8-9) is 2, which adds 0x10000. The result is 0x9001F.
std::uint32_t toCrt(std::uint32_t x87) {
    std::uint32_t crtWord = 0;
    for (const ControlBits& bits : kExceptionMasks) {
        if (x87 & bits.x87)
            crtWord |= bits.crt;
    }
    crtWord |= ((x87 >> 10) & 3) << 8; // rounding
    switch ((x87 >> 8) & 3) {
    case 0:
        crtWord |= 0x20000; // 24 bits
        break;
    case 2:
        crtWord |= 0x10000; // 53 bits
        break;
    default:
        break; // 64 bits
    }
    return crtWord;
}

std::uint32_t toX87(std::uint32_t crtWord, std::uint32_t x87) {
    // Clears the exception masks (bits 0-5) and the precision and rounding fields (bits 8-11).
    // Every other x87 bit passes through from the current word.
    x87 &= ~0x0F3Fu;
    for (const ControlBits& bits : kExceptionMasks) {
        if (crtWord & bits.crt)
            x87 |= bits.x87;
    }
    x87 |= ((crtWord >> 8) & 3) << 10;
    const std::uint32_t precision = crtWord & 0x30000;
    // 0x20000 maps to field 0 and 0x10000 to field 2. Both 0 and 0x30000 map to field 3, the
    // 64-bit setting.
    x87 |= (precision == 0x20000 ? 0u : precision == 0x10000 ? 2u : 3u) << 8;
    return x87;
}

std::uint32_t controlWord(ApiCall& call) {
    platform::debugapi::Context context{};
    context.contextFlags = platform::debugapi::kContextFloatingPoint;
    // Only the floating-point part of the emulated CPU's context is requested and read.
    call.process().cpu().readContext(context);
    return context.floatSave.controlWord;
}

void setControlWord(ApiCall& call, std::uint32_t value) {
    platform::debugapi::Context context{};
    context.contextFlags = platform::debugapi::kContextFloatingPoint;
    Cpu& cpu = call.process().cpu();
    // The whole floating-point context is read back first so that only the control word changes
    // when it is written.
    cpu.readContext(context);
    context.floatSave.controlWord = value;
    cpu.writeContext(context);
}

// _controlfp(new, mask): the bits of `mask` take their values from `new`.
void controlfp(ApiCall& call) {
    const std::uint32_t current = toCrt(controlWord(call));
    // Bits of the caller's mask outside this constant are dropped, so those bits always keep their
    // current values.
    const std::uint32_t mask = call.arg(1) & 0x308031F;
    const std::uint32_t wanted = (current & ~mask) | (call.arg(0) & mask);
    // The current x87 word is passed again so that the bits toX87 does not translate are kept.
    // _control87 shares this function.
    setControlWord(call, toX87(wanted, controlWord(call)));
    call.setResult(wanted);
}

void fpreset(ApiCall& call) {
    // Read back through toCrt, this value is 0x9001F: every exception masked, rounding 0 and the
    // 53-bit precision.
    setControlWord(call, 0x27F);
}

void clearfp(ApiCall& call) {
    platform::debugapi::Context context{};
    context.contextFlags = platform::debugapi::kContextFloatingPoint;
    Cpu& cpu = call.process().cpu();
    cpu.readContext(context);
    const std::uint32_t status = context.floatSave.statusWord;
    context.floatSave.statusWord &= ~0x3Fu;
    cpu.writeContext(context);
    // Only the six exception flags go through toCrt. The & 0x8001F drops the 24-bit precision bit
    // that toCrt adds for a zero precision field.
    call.setResult(toCrt(status & 0x3F) & 0x8001F);
}

// --- the run-time's locks: numbered, recursive, owned by a thread

struct CrtLocks {
    std::map<std::uint32_t, std::shared_ptr<MutexObject>> locks;
};

void lock(ApiCall& call) {
    // The lock number indexes a per-process map. operator[] creates an empty slot on first use,
    // and the mutex is made lazily.
    auto& slot = call.process().extension<CrtLocks>().locks[call.arg(0)];
    if (!slot)
        slot = std::make_shared<MutexObject>();
    // TryAcquire is given the calling thread's id, so a thread that already owns the lock can take
    // it again. Otherwise the thread is blocked waiting on that mutex.
    if (TryAcquire(*slot, call.thread().id()))
        return;
    call.thread().wait.objects = {slot};
    call.block();
}

void unlock(ApiCall& call) {
    auto& locks = call.process().extension<CrtLocks>().locks;
    auto it = locks.find(call.arg(0));
    // Nothing happens for an unknown lock number or a thread that is not the owner. Ownership is
    // cleared only when the recursion count falls to zero.
    if (it != locks.end() && it->second->owner == call.thread().id() &&
        --it->second->recursion == 0)
        it->second->owner = 0;
}

} // namespace

void AddCrtStartupFunctions(SystemLibrary& m) {
    // The argument is the variable's size in bytes; _iob holds kIobEntries FILE structures.
    m.variable("_iob", kIobEntries * kFileSize);
    m.variable("_fmode", 4);
    m.variable("_commode", 4);
    m.variable("__mb_cur_max", 4);
    m.variable("_environ", 4);
    m.variable("__initenv", 4);
    m.variable("__argc", 4);
    m.variable("__argv", 4);
    m.variable("_acmdln", 4);

    m.cdecl("__getmainargs", getmainargs);
    m.cdecl("__set_app_type", set_app_type);
    m.cdecl("__setusermatherr", setusermatherr);
    m.cdecl("__p__fmode", p_fmode);
    m.cdecl("__p__commode", p_commode);
    m.cdecl("__p__acmdln", p_acmdln);
    m.cdecl("__p___argc", p_argc);
    m.cdecl("__p___argv", p_argv);
    m.cdecl("__p__environ", p_environ);
    m.cdecl("__p___initenv", p_initenv);
    m.cdecl("__p__pctype", p_pctype);
    m.cdecl("__p___mb_cur_max", p_mb_cur_max);
    m.cdecl("___mb_cur_max_func", mb_cur_max_func);
    m.cdecl("__iob_func", iob_func);
    m.cdeclRoutine("_initterm", initterm);
    m.cdeclRoutine("_initterm_e", initterm_e);

    m.cdeclRoutine("exit", exit_);
    m.cdeclRoutine("_exit", exitQuickly);
    m.cdeclRoutine("_cexit", cexit);
    m.cdecl("_c_exit", c_exit);
    m.cdecl("_onexit", onexit);
    m.cdecl("atexit", atexit);
    m.cdecl("__dllonexit", dllonexit);
    m.cdeclRoutine("_amsg_exit", amsg_exit);
    m.cdeclRoutine("abort", abort_);
    m.cdecl("signal", signal_);
    m.cdeclRoutine("raise", raise_);

    m.cdecl("_errno", errno_);
    m.cdecl("__doserrno", doserrno);
    m.cdecl("_controlfp", controlfp);
    // _control87 is served by the same code as _controlfp.
    m.cdecl("_control87", controlfp);
    m.cdecl("_fpreset", fpreset);
    m.cdecl("_clearfp", clearfp);
    m.cdecl("_lock", lock);
    m.cdecl("_unlock", unlock);
}

} // namespace emulator::api
