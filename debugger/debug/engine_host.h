// What the debug engine asks of whoever shows a debugging run: the IDE's frame
// and editor, or the batch front end. The engine never calls the host while it
// holds its own lock, so a host may call back into the engine from any call.
//
// The two synchronous calls come from the debug thread while the debuggee
// waits; they must return soon after `cancelled` turns true (Stop is waiting
// for the debug thread then). The notifications may come from the debug thread
// or from the thread that gave the engine a command: a host with a user
// interface moves them to its own thread.
#pragma once

#include "debugger/dbginfo/debug_info.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace scrib::dbg {

class DebugEngine;

// Why the debuggee stopped.
enum class StopReason {
    Breakpoint, // a user breakpoint, or main at the start
    Step,       // a step, step out or run to cursor ended
    Break,      // the user broke in
    Exception,  // an exception stopped it (the text says which)
    CodeBreakpoint, // an INT3 of the program's own
    Entry,      // the entry point of a program without debug information
};

struct StopInfo {
    StopReason reason = StopReason::Step;
    std::uint32_t address = 0; // EIP
    SourcePlace place;         // the line shown; line 0 when there is no source
    std::string file;          // the source file's recorded path, when there is a line
    std::string function;      // the current function's name, when known
    std::string exception;     // for StopReason::Exception: the debug log's text
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // Shows a source file for the run (the engine then runs with source
    // display); false when it cannot be found or the call was cancelled.
    virtual bool openSourceFile(const std::string& path, const std::atomic<bool>& cancelled) = 0;
    // Gives the engine the saved breakpoints again (toggleBreakpoint in restore
    // mode) at the program's first breakpoint.
    virtual void reapplyBreakpoints(DebugEngine& engine, const std::atomic<bool>& cancelled) = 0;

    virtual void stopped(const StopInfo& stop) = 0;
    virtual void resumed() = 0;
    // A breakpoint of the user at this source line is gone.
    virtual void breakpointRemoved(const std::string& file, LineNumber line) = 0;
    // The run is over; the exit code when the program ended by itself.
    virtual void ended(std::optional<std::uint32_t> exitCode) = 0;
    // An error box, an information box, the status line.
    virtual void error(const std::string& text) = 0;
    virtual void information(const std::string& text) = 0;
    virtual void status(const std::string& text) = 0;
    // The debug log has a new line.
    virtual void logged(const std::string& line) = 0;
    // Modules were added (a DLL with debug information loaded).
    virtual void modulesChanged() {}
};

} // namespace scrib::dbg
