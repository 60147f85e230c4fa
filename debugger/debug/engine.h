// The debug engine: runs a program under the debugging interface (or attaches
// to one), reads its debug tables as its images load, and turns the user's
// commands into breakpoints of 0xCC bytes, single steps through the trap flag,
// return breakpoints that step over calls, and a way to step into a DLL and
// come back without stepping through it: the program's code is made
// inaccessible, so the first instruction fetched from it after the DLL's code
// stops the program.
//
// Threads: a debug thread owns the debuggee: it alone waits for and continues
// debug events. Commands come from one other thread (the user interface or the
// batch front end) and are refused with "Program is running" unless the
// debuggee is stopped at an event or suspended by Break; they change the
// debuggee (memory, registers) directly and wake the debug thread to
// continue. A command given while the program runs is not kept for later, so a
// held key never runs on after its release. One mutex guards the state; the
// host is called only without it (see engine_host.h).
//
// Only the main thread of the debuggee is stepped and broken into; an event of
// another thread is handled with that thread's own registers.
#pragma once

#include "debugger/dbginfo/debug_info.h"
#include "debugger/debug/breakpoints.h"
#include "debugger/debug/debug_log.h"
#include "debugger/debug/engine_host.h"
#include "debugger/debug/stack_walk.h"
#include "platform/debugapi/debug_api.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace scrib::dbg {

struct DebugTarget {
    std::string program;   // the executable's path
    std::string arguments; // the rest of its command line
    std::string directory; // where it starts; empty: the program's directory
    platform::ProcessOptions streams;
    bool newTerminal = false;
    bool trapAllExceptions = false;
    platform::debugapi::ProcessId attachTo = 0; // attach to this process instead
};

// The command line of a program: its path, quoted when it holds a blank, then
// the arguments.
std::string DebugCommandLine(const std::string& program, const std::string& arguments);

enum class ToggleMode {
    Toggle,  // F2: set, or remove the breakpoint at that line
    Restore, // re-applying saved breakpoints: keep one that is there
};

// The value a stepped-over call returned.
struct CapturedReturn {
    std::uint32_t eax = 0;
    std::uint32_t function = 0; // the called function's address
};

enum class RunState { Idle, Starting, Running, Stopped, Suspended, Ending };

class DebugEngine {
public:
    static constexpr std::size_t kMaxCapturedReturns = 10;

    DebugEngine(platform::debugapi::DebugApi& api, EngineHost& host);
    ~DebugEngine(); // stops a run that is still going
    DebugEngine(const DebugEngine&) = delete;
    DebugEngine& operator=(const DebugEngine&) = delete;

    // Starts the debug thread for a run. False when a run is going already.
    bool start(const DebugTarget& target);
    RunState state() const;
    bool active() const;  // a run exists: from start until its end was reported
    bool stopped() const; // the debuggee may be read and changed

    // Commands. False when refused (the host has been told why).
    bool go();
    bool stepIn();
    bool stepOver();
    bool stepOut();
    bool runToCursor(const std::string& file, LineNumber line);
    // The line execution goes on from, 0 when refused.
    LineNumber setNextStatement(const std::string& file, LineNumber line);
    bool breakIn();
    // Ends the run: the program leaves through its exit path (or is
    // terminated), the debug thread ends. Returns when it has.
    void stop();

    // The line a breakpoint now stands at, 0 when there is none (removed, no
    // code, or no such file in the program).
    LineNumber toggleBreakpoint(const std::string& file, LineNumber line,
                                ToggleMode mode = ToggleMode::Toggle);
    bool deleteBreakpoint(int number);
    std::vector<Breakpoint> userBreakpoints() const;
    // The recorded path of a breakpoint's file.
    std::string fileOf(const Breakpoint& breakpoint) const;

    // Reading the stopped debuggee (empty or false while it runs).
    std::optional<platform::debugapi::Context> context() const;
    std::optional<StopInfo> lastStop() const;
    std::vector<CapturedReturn> capturedReturns() const;
    bool readMemory(std::uint32_t address, void* buffer, std::size_t size) const;
    std::uint32_t stackTop() const;
    // The debug tables; read them only while the debuggee is stopped.
    DebugInfo& info() { return *info_; }
    const DebugLog& log() const { return log_; }

    // The frames of the stopped main thread, innermost first.
    std::vector<StackFrame> stackFrames();
    // Calls `read` with the tables and the context under the engine's lock,
    // when the debuggee is stopped; false otherwise.
    bool inspect(const std::function<void(DebugInfo&, const platform::debugapi::Context&)>& read);

private:
    enum class Step { Again, Run, Stop };
    using Lock = std::unique_lock<std::mutex>;

    // engine.cpp: commands and their helpers
    bool refuseUnlessStopped(Lock& lock);
    void resume(Lock& lock);
    bool step(bool into);
    void clearCapturedReturns() { returns_.clear(); }
    bool suspendMain(Lock& lock);
    void note(std::function<void(EngineHost&)> note);
    void flushNotes();
    template <typename Result> Result finish(Lock& lock, Result result);
    void report(const std::string& text);
    // "%s failed. Error code %d" with the platform's last error.
    void reportCallFailed(const char* call);

    // engine_loop.cpp: the debug thread
    void threadMain(DebugTarget target);
    bool launch(const DebugTarget& target);
    void eventLoop();
    bool handleEvent(Lock& lock, platform::debugapi::DebugEvent& event);
    bool onCreateProcess(Lock& lock, platform::debugapi::DebugEvent& event);
    bool onException(Lock& lock, const platform::debugapi::DebugEvent& event);
    bool onBreakpoint(Lock& lock, std::uint32_t address);
    bool onLoaderBreakpoint(Lock& lock);
    bool onSingleStep();
    bool onProtectedCode();
    bool onOtherException(const platform::debugapi::ExceptionDebugInfo& exception);
    void onLoadDll(platform::debugapi::DebugEvent& event);
    void logEvent(const platform::debugapi::DebugEvent& event);
    void endDebuggee(Lock& lock);
    void finishRun(std::optional<std::uint32_t> exitCode);

    // engine_stepping.cpp
    Step steppingRule(std::uint32_t address);
    Step callRule();
    bool followIntoDll();
    bool protectCode();
    void unprotectCode();
    void makeCurrent(std::uint32_t address);
    // Stops at the innermost frame of the stack in a function with lines (a
    // stop in a DLL or in code without debug information shows the caller).
    void findFunctionOnStack(StopReason reason, const std::string& exception = {});
    void placeMainBreakpoint(const EntryPoint& entry);
    void stopAt(StopReason reason, SourcePlace place, const std::string& exception = {});

    // engine_access.cpp: the debuggee
    bool readContext();
    bool writeControl();
    void setTrap(bool on);
    std::optional<std::uint8_t> readByte(std::uint32_t address) const;
    std::optional<std::uint32_t> readWord(std::uint32_t address) const;
    bool writeByte(std::uint32_t address, std::uint8_t value);
    // Code bytes at an address as the program has them (breakpoints hidden).
    std::vector<std::uint8_t> readCode(std::uint32_t address, std::size_t size) const;
    // The code read so far no longer holds (a new run, an image loaded or unloaded).
    void forgetCode();
    bool arm(Breakpoint& breakpoint);
    void disarm(Breakpoint& breakpoint);
    void removeBreakpoint(Breakpoint& breakpoint);
    // A temporary breakpoint unless one with these flags is there; false when it
    // cannot be armed.
    bool temporaryAt(std::uint32_t address, std::uint32_t flags, LineNumber line,
                     std::uint32_t frame = 0);
    // Removes the breakpoints of the command that has just ended.
    void dropTemporaryBreakpoints();
    // A breakpoint sits under EIP: it is lifted for one step and put back after.
    void liftBreakpointAtEip();

    platform::debugapi::DebugApi& api_;
    EngineHost& host_;

    mutable std::mutex mutex_;
    std::condition_variable wake_; // the debug thread waits on it while stopped
    std::thread thread_;
    std::atomic<bool> cancelled_{false}; // Stop wants the debug thread to end
    std::vector<std::function<void(EngineHost&)>> notes_;
    bool flushing_ = false;

    RunState state_ = RunState::Idle;
    bool continueRequested_ = false;
    std::uint32_t continueStatus_ = 0;
    bool atEvent_ = false; // an event waits to be continued
    bool suspendedByBreak_ = false;
    bool endReported_ = false;

    DebugTarget target_;
    std::unique_ptr<DebugInfo> info_;
    BreakpointTable breakpoints_;
    CodePatches patches_;
    DebugLog log_;

    platform::debugapi::Handle process_ = 0;
    platform::debugapi::ProcessId processId_ = 0;
    platform::debugapi::Handle mainThread_ = 0;
    platform::debugapi::ThreadId mainThreadId_ = 0;
    platform::debugapi::Handle eventThread_ = 0; // the thread of the current event
    platform::debugapi::ThreadId eventThreadId_ = 0;
    std::map<platform::debugapi::ThreadId, platform::debugapi::Handle> threads_;
    std::uint32_t stackTop_ = 0;
    std::uint32_t startAddress_ = 0;
    int loaderBreakpoint_ = 0; // 0 before the loader's breakpoint, 1 at it, 2 after
    bool noDebugInformation_ = false;
    bool noSourceDisplay_ = false;
    bool ignoreNextUnknownBreakpoint_ = false;
    bool createProcessSeen_ = false;
    bool exited_ = false;
    std::optional<std::uint32_t> exitCode_;
    std::optional<EntryPoint> entry_;

    // Code bytes as the debuggee holds them (the engine's patches included;
    // writeByte keeps them in step), by aligned block.
    static constexpr std::uint32_t kCodeBlock = 64;
    static constexpr std::size_t kMaxCodeBlocks = 256;
    using CodeBlock = std::array<std::uint8_t, kCodeBlock>;
    mutable std::mutex codeMutex_;
    mutable std::unordered_map<std::uint32_t, CodeBlock> code_;

    platform::debugapi::Context context_{};
    platform::debugapi::Context exceptionContext_{};
    std::uint32_t previousExceptionAddress_ = 0, exceptionAddress_ = 0;

    // Stepping.
    bool singleStepping_ = false;
    bool stepInto_ = false;
    bool stepOver_ = false;
    bool followPending_ = false;
    bool rearmOnly_ = false;         // the trap flag is set only to put lifted breakpoints back
    std::vector<Breakpoint*> rearm_; // lifted for one step, armed again after it
    FunctionRecord* currentFunction_ = nullptr;
    std::uint32_t stepStart_ = 0;
    LineNumber currentLine_ = 0;
    std::vector<CapturedReturn> returns_;
    std::optional<StopInfo> lastStop_;

    // Code protection while a DLL runs for a step into it.
    bool codeProtected_ = false;
    std::uint32_t protectedBase_ = 0, protectedSize_ = 0, protectedOld_ = 0;
};

} // namespace scrib::dbg
