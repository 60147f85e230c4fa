// The debugger in the running IDE: the engine on winrun, its commands (F5 run
// or go on, F8 step in, F4 step over, F9 step out, F7 run to cursor, Break,
// Stop debugging, F2 breakpoint), the stops shown in the editor windows with
// the current-line mark, the project's saved breakpoints with their marks, and
// the debug tabs of the output window.
//
// The engine's notifications come from its debug thread; they are queued to
// this object's (the user-interface) thread. The two calls the engine waits
// for (open a source file, re-apply the saved breakpoints) run on the
// interface thread too, and give up when the engine is stopped meanwhile.
#pragma once

#include "debugger/debug/engine.h"
#include "debugger/ui/breakpoint_marks.h"
#include "debugger/ui/value_views.h"
#include "platform/debugapi/winrun_debug_api.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scrib {

class CommandRegistry;
class DebuggerWindows;
class Editor;

class IdeDebugger : public QObject, public dbg::EngineHost {
public:
    IdeDebugger(Editor& editor, DebuggerWindows& windows, QObject* parent = nullptr);
    ~IdeDebugger() override; // ends a run that is still going

    void registerCommands(CommandRegistry& registry);
    // A run exists (the debugger's keys and marks apply).
    bool debugging() const { return engine_.active(); }
    dbg::DebugEngine& engine() { return engine_; }
    BreakpointMarks& marks() { return marks_; }
    ValueViews& values() { return values_; }
    // The debug log of the last run, with the program's output when it had
    // no terminal window.
    const std::vector<std::string>& events() const { return events_; }
    // The saved breakpoints in use: the current project's, or the IDE's own.
    std::vector<SavedBreakpoint>& savedBreakpoints();

    // The current project changed: when it is another project (or none), the
    // open documents show the breakpoints of the list now in use.
    void projectChanged();

    // Attaches to a program running in winrun, by its process id (the IDE's
    // attach option); exceptions are trapped. False when a run is going or the
    // engine's thread could not start.
    bool attach(platform::debugapi::ProcessId process);
    // "Attach to process...": asks for the process among winrun's, then attaches.
    void attachCommand();

    // Commands.
    void runOrContinue();
    void step(int command);
    void runToCursor();
    void breakIn();
    void stopDebugging();
    // Asks, then stops the run and starts the same program again.
    void restart();
    void toggleBreakpoint();
    // The Edit breakpoints dialog; the breakpoints erased there are removed
    // from the list, the editor and the running program, and those added
    // there (at a function of an open C document) join them.
    void editBreakpoints();

    // EngineHost
    bool openSourceFile(const std::string& path, const std::atomic<bool>& cancelled) override;
    void reapplyBreakpoints(dbg::DebugEngine& engine, const std::atomic<bool>& cancelled) override;
    void stopped(const dbg::StopInfo& stop) override;
    void resumed() override;
    void breakpointRemoved(const std::string& file, dbg::LineNumber line) override;
    void ended(std::optional<std::uint32_t> exitCode) override;
    void error(const std::string& text) override;
    void information(const std::string& text) override;
    void status(const std::string& text) override;
    void logged(const std::string& line) override;

private:
    // Starts a run of the program on `commandLine` ("PROGRAM.exe ARGUMENTS"),
    // or, when it is empty, of the project's program (else the debugger's)
    // with the debuggee arguments and directory of the settings.
    bool start(const std::string& commandLine = {});
    bool begin(const dbg::DebugTarget& target);
    // Runs `work` on the interface thread and waits for it; false when the
    // engine was stopped first.
    bool onInterfaceThread(const std::function<void()>& work, const std::atomic<bool>& cancelled);
    void post(std::function<void()> work);
    // The path of a recorded source file on this machine; empty when not found.
    std::string locate(const std::string& recorded) const;
    Document* openDocumentOf(const std::string& file) const;
    void showStop(const dbg::StopInfo& stop);
    void clearExecutionLine();
    void reapplySaved(dbg::DebugEngine& engine);
    // A saved and marked breakpoint; during a run the program's too (at the
    // nearest line with code; refused with a message when there is none).
    void addBreakpoint(const std::string& file, int line);
    void showDebuggingTabs();
    void fillEvents();
    void fillStack();
    // The program's output, when it has no terminal window, goes to a file
    // that is read into the debug events as it grows.
    bool captureOutput(dbg::DebugTarget& target);
    void readOutput(bool final);

    Editor& editor_;
    DebuggerWindows& windows_;
    platform::debugapi::WinrunDebugApi api_;
    dbg::DebugEngine engine_;
    BreakpointMarks marks_;
    ValueViews values_;
    std::vector<SavedBreakpoint> ownBreakpoints_; // while no project is open
    std::string markedProject_;                   // whose breakpoints the open documents show
    std::map<std::string, std::string> located_;  // recorded path -> file found
    std::string programDirectory_;
    std::string startCommandLine_;    // what start() was given, for Restart
    std::string runCommandLine_;      // the program and its arguments, as Restart shows them
    bool restartable_ = false;        // a program started here, not one attached to
    std::vector<std::string> events_; // the debug log and the program's output
    std::unique_ptr<QTemporaryDir> outputDirectory_;
    std::string outputFile_;
    std::uint64_t outputRead_ = 0;
    std::string outputPartial_; // a line the program has not ended yet
    QTimer outputTimer_;
};

} // namespace scrib
