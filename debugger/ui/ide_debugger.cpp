/*
 * Joins the debug engine to the IDE. Registry commands drive the engine, and the engine's
 * notifications come back through methods that post their work to the interface thread.
 * Breakpoints live in the saved list, which is the open project's or `ownBreakpoints_`, and
 * `marks_` shows them on editor lines. While a run is active, each change also goes to the engine,
 * which may move a breakpoint to a line with code or refuse it. A program without a terminal of
 * its own writes its output to a temporary file, which a timer polls into `events_`. That list
 * also collects the engine's log lines for the debug events tab.
 */
#include "debugger/ui/ide_debugger.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/messages.h"
#include "base/output_pane.h"
#include "base/report.h"
#include "debugger/debugger_messages.h"
#include "debugger/eval/frame_values.h"
#include "debugger/ui/attach_dialog.h"
#include "debugger/ui/debugger_windows.h"
#include "debugger/ui/edit_breakpoints_dialog.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"
#include "editor/text/text_line.h"
#include "platform/debugapi/terminal.h"
#include "project/build/build_commands.h"
#include "project/settings/settings.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace scrib {

namespace fs = std::filesystem;

namespace {

// Errors such as a missing file or a refused permission give false instead of throwing.
bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

// The marks' `changed` callback posts `update`, so the read-back runs on the interface thread
// after the current edit has returned.
IdeDebugger::IdeDebugger(Editor& editor, DebuggerWindows& windows, QObject* parent)
    : QObject(parent), editor_(editor), windows_(windows), engine_(api_, *this),
      marks_(
          editor, [this]() -> std::vector<SavedBreakpoint>& { return savedBreakpoints(); },
          [this] { return windows_.openDocuments(); },
          [this] { post([this] { marks_.update(); }); }),
      values_(engine_, windows_, editor) {
    // The timer runs only while output is captured: captureOutput starts it and the end of the run
    // stops it.
    connect(&outputTimer_, &QTimer::timeout, this, [this] { readOutput(false); });
}

IdeDebugger::~IdeDebugger() {
    // A run still going is stopped when the debugger is destroyed.
    engine_.stop();
}

std::vector<SavedBreakpoint>& IdeDebugger::savedBreakpoints() {
    Project& project = ideState().project;
    // Without an open project, breakpoints go into the debugger's own list.
    return project.isOpen() ? project.breakpoints : ownBreakpoints_;
}

void IdeDebugger::registerCommands(CommandRegistry& registry) {
    // Enable checks: `active` for commands that need a run, `stoppedRun` for those that need a
    // stopped program.
    const auto active = [this] { return engine_.active(); };
    const auto stoppedRun = [this] { return engine_.stopped(); };
    registry.add(cmd::Execute, [this](const CommandCall&) { runOrContinue(); });
    // The IDE's command line names a program to debug; the menu item starts the usual one.
    registry.add(cmd::StartDebugger, [this](const CommandCall& call) { start(call.text); });
    // One handler serves the three step commands and tells them apart by the command id.
    for (const int command : {cmd::StepIn, cmd::SameLevel, cmd::StepOut})
        registry.add(command, [this](const CommandCall& call) { step(call.id); });
    registry.add(
        cmd::RunToCursor, [this](const CommandCall&) { runToCursor(); }, stoppedRun);
    registry.add(
        cmd::SetNextStatement,
        [this](const CommandCall&) {
            if (Document* document = windows_.activeDocument())
                engine_.setNextStatement(document->name,
                                         static_cast<dbg::LineNumber>(windows_.caretLine()));
        },
        stoppedRun);
    registry.add(
        cmd::Break, [this](const CommandCall&) { breakIn(); }, active);
    registry.add(
        cmd::StopDebugging, [this](const CommandCall&) { stopDebugging(); }, active);
    registry.add(
        cmd::Restart, [this](const CommandCall&) { restart(); },
        [this] { return engine_.active() && restartable_; });
    registry.add(
        cmd::AttachToProcess, [this](const CommandCall&) { attachCommand(); },
        [this] { return !engine_.active(); });
    registry.add(cmd::EditBreakpoints, [this](const CommandCall&) { editBreakpoints(); });
    registry.add(
        cmd::Breakpoint, [this](const CommandCall&) { toggleBreakpoint(); },
        [this] { return windows_.activeDocument() != nullptr; });
    values_.registerCommands(registry);
}

// --- Commands ---------------------------------------------------------------

bool IdeDebugger::start(const std::string& commandLine) {
    // With a run already going, nothing starts and the call reports success.
    if (engine_.active())
        return true;
    const IdeState& state = ideState();
    const Project& project = state.project;
    dbg::DebugTarget target;
    if (!commandLine.empty()) {
        // "PROGRAM.exe ARGUMENTS" from the command line of the IDE.
        const std::string lower = QString::fromStdString(commandLine).toLower().toStdString();
        // Finds the first ".exe", in any letter case, that ends the line or is followed by a
        // space. For "C:\x.exe.d\run.EXE -v 2", the first ".exe" is followed by "." and is passed
        // over, so the program is "C:\x.exe.d\run.EXE" and the arguments are "-v 2". Without any
        // ".exe", the whole line is the program and there are no arguments.
        std::size_t end = lower.find(".exe");
        while (end != std::string::npos && end + 4 < lower.size() && lower[end + 4] != ' ')
            end = lower.find(".exe", end + 1);
        end = end == std::string::npos ? commandLine.size() : end + 4;
        target.program = commandLine.substr(0, end);
        // The one character after the program, the space, is skipped.
        target.arguments = end < commandLine.size() ? commandLine.substr(end + 1) : std::string();
    } else if (project.isOpen()) {
        // With a project open, the build output must pass the up-to-date check, or nothing starts.
        if (!CheckTargetUpToDate())
            return false;
        target.program = OutputFilePath(project);
        target.arguments = state.settings.debuggerArguments;
        target.directory = state.settings.debuggerDir;
    } else {
        target.program = state.settings.debuggerExeName;
        target.arguments = state.settings.debuggerArguments;
        target.directory = state.settings.debuggerDir;
    }
    // An empty program name, such as an unset debuggerExeName, starts nothing.
    if (target.program.empty())
        return false;
    target.trapAllExceptions =
        (state.settings.debuggerFlags & DebuggerFlags::TrapAllExceptions) != 0;
    // A console program gets a terminal window of its own when the desktop has
    // one (its input and output are the user's there); otherwise it reads nothing.
    const bool console = !commandLine.empty() || !project.isOpen() ||
                         (project.compilerFlags & CompilerFlags::ConsoleApplication) != 0;
    // A terminal is used only for a console program and only when TerminalCommand finds a way to
    // open one.
    target.newTerminal =
        console && platform::debugapi::TerminalCommand({target.program}).has_value();
    if (!target.newTerminal) {
        // Without its own terminal, the program reads a null input, and its output and errors go
        // to a file that the timer reads.
        target.streams.input = platform::StreamSpec::null();
        captureOutput(target);
    }
    // Kept so `locate` can search the program's directory and its parent for source files.
    programDirectory_ = fs::path(target.program).parent_path().string();
    startCommandLine_ = commandLine;
    restartable_ = true;
    // The text shown in the restart question.
    runCommandLine_ =
        target.arguments.empty() ? target.program : target.program + " " + target.arguments;
    return begin(target);
}

void IdeDebugger::projectChanged() {
    const std::string& name = ideState().project.name;
    // Compared by project name; reopening the same name keeps the current marks.
    if (name == markedProject_)
        return;
    markedProject_ = name;
    marks_.markAll();
    windows_.repaintEditors();
}

bool IdeDebugger::attach(platform::debugapi::ProcessId process) {
    if (engine_.active())
        return false;
    dbg::DebugTarget target;
    target.attachTo = process;
    // An attached run traps every exception, whatever the settings say, and Restart stays disabled
    // for it.
    target.trapAllExceptions = true;
    programDirectory_.clear();
    restartable_ = false;
    return begin(target);
}

void IdeDebugger::attachCommand() {
    AttachDialog dialog(platform::debugapi::AttachableProcesses(), windows_.dialogParent());
    // Cancel, or an id that does not parse, leaves everything as it is.
    if (dialog.exec() != QDialog::Accepted || !dialog.process())
        return;
    attach(static_cast<platform::debugapi::ProcessId>(*dialog.process()));
}

bool IdeDebugger::begin(const dbg::DebugTarget& target) {
    // Each run starts with no located files and an empty events list.
    located_.clear();
    events_.clear();
    // Pending edits are read back first, so the saved lines match the editor's flags when the run
    // starts.
    marks_.update();
    // If the engine does not start, the debug tabs and run state stay as they were.
    if (!engine_.start(target))
        return false;
    showDebuggingTabs();
    windows_.debuggingChanged(true);
    values_.runChanged(true);
    return true;
}

void IdeDebugger::runOrContinue() {
    if (!engine_.active()) {
        start();
        return;
    }
    engine_.go();
}

void IdeDebugger::step(int command) {
    // Stepping without a run starts one: it stops at main.
    if (!engine_.active()) {
        start();
        return;
    }
    if (command == cmd::StepIn)
        engine_.stepIn();
    else if (command == cmd::SameLevel)
        engine_.stepOver();
    else
        engine_.stepOut();
}

void IdeDebugger::runToCursor() {
    Document* document = windows_.activeDocument();
    if (!document || !engine_.active())
        return;
    engine_.runToCursor(document->name, static_cast<dbg::LineNumber>(windows_.caretLine()));
}

void IdeDebugger::breakIn() {
    engine_.breakIn();
}

void IdeDebugger::stopDebugging() {
    engine_.stop();
}

void IdeDebugger::restart() {
    // If the user answers no, the run goes on.
    if (!AskYesNo(MessageFormat(Msg::RestartProgram, runCommandLine_)))
        return;
    engine_.stop();
    // After the end of this run has reached the interface thread.
    QTimer::singleShot(0, this, [this, commandLine = startCommandLine_] { start(commandLine); });
}

void IdeDebugger::toggleBreakpoint() {
    Document* document = windows_.activeDocument();
    const int line = windows_.caretLine();
    if (!document || line < 1)
        return;
    if (!engine_.active()) {
        // Without a run the saved list alone changes; the engine arms it at the next start.
        marks_.toggle(*document, line);
    } else if (const dbg::LineNumber placed =
                   engine_.toggleBreakpoint(document->name, static_cast<dbg::LineNumber>(line))) {
        marks_.add(*document, static_cast<int>(placed));
    }
    windows_.repaintEditors();
}

void IdeDebugger::editBreakpoints() {
    // Read back first so that `before` holds the current line numbers.
    marks_.update();
    const std::vector<SavedBreakpoint> before = savedBreakpoints();
    // The open C documents offer their functions; the active one comes first
    // selected, with the function that holds the caret.
    std::vector<BreakpointModule> modules;
    int module = -1;
    int function = -1;
    Document* active = windows_.activeDocument();
    const int caret = windows_.caretLine();
    for (Document* document : windows_.openDocuments()) {
        // Only C documents whose function list can be refreshed become modules.
        if (!document->has(Document::CLanguageText) || !RefreshFunctionList(editor_, *document))
            continue;
        BreakpointModule entry{fs::path(document->name).filename().string(), {}};
        for (const auto& found : document->functionList) {
            if (document == active && found->firstLineNumber <= caret &&
                (found->endLineNumber == 0 || caret <= found->endLineNumber))
                function = static_cast<int>(entry.functions.size());
            entry.functions.push_back({found->name, document->name, found->firstLineNumber});
        }
        if (document == active)
            module = static_cast<int>(modules.size());
        modules.push_back(std::move(entry));
    }
    EditBreakpointsDialog dialog(before, std::move(modules), module, function,
                                 windows_.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<SavedBreakpoint>& kept = dialog.kept();
    // Entries missing from `kept` are removed: from the program while a run is active, and always
    // from the list and the marks.
    for (const SavedBreakpoint& entry : before) {
        if (std::ranges::find(kept, entry) != kept.end())
            continue;
        // A toggle of a breakpoint that is there removes it from the program.
        if (engine_.active())
            engine_.toggleBreakpoint(entry.fileName, static_cast<dbg::LineNumber>(entry.line));
        marks_.remove(entry.fileName, entry.line, openDocumentOf(entry.fileName));
    }
    // Entries new in `kept` go through addBreakpoint, which also consults the engine during a run.
    for (const SavedBreakpoint& entry : kept) {
        if (std::ranges::find(before, entry) != before.end())
            continue;
        addBreakpoint(entry.fileName, entry.line);
    }
    windows_.repaintEditors();
}

void IdeDebugger::addBreakpoint(const std::string& file, int line) {
    if (engine_.active()) {
        // The program takes it at the nearest line with code, or refuses it.
        line = static_cast<int>(engine_.toggleBreakpoint(file, static_cast<dbg::LineNumber>(line),
                                                         dbg::ToggleMode::Restore));
        // A zero result means the engine refused the line; nothing is saved then.
        if (line == 0) {
            ReportError(MessageText(Msg::CannotEstablishBreakpoint));
            return;
        }
    }
    // An open document gets the mark and the entry through `marks_.add`, which skips duplicates; a
    // file that is not open only gets the entry appended.
    if (Document* document = openDocumentOf(file))
        marks_.add(*document, line);
    else
        savedBreakpoints().push_back({file, line});
}

// --- The engine's calls -------------------------------------------------------

void IdeDebugger::post(std::function<void()> work) {
    // Queued, so the work runs later on this object's thread, even when posted from that thread.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool IdeDebugger::onInterfaceThread(const std::function<void()>& work,
                                    const std::atomic<bool>& cancelled) {
    // Already on the interface thread, the work runs at once; posting and waiting here would wait
    // for a call that cannot run until this one returns.
    if (QThread::currentThread() == thread()) {
        work();
        return true;
    }
    struct Handshake {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
    };
    // Shared, because the posted call may run after this function has returned on cancellation.
    auto handshake = std::make_shared<Handshake>();
    post([handshake, work] {
        {
            std::lock_guard lock(handshake->mutex);
            // A caller that gave up before the work began means the work is skipped.
            if (handshake->abandoned)
                return;
        }
        work();
        std::lock_guard lock(handshake->mutex);
        handshake->finished = true;
        handshake->done.notify_all();
    });
    std::unique_lock lock(handshake->mutex);
    while (!handshake->finished) {
        // Cancellation is checked every 20 ms. Setting `abandoned` under the lock stops work that
        // has not begun; work already begun still runs to its end.
        if (cancelled) {
            handshake->abandoned = true;
            return false;
        }
        // wait_for releases the lock while waiting, so the posted work can take it to report that
        // it finished.
        handshake->done.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

std::string IdeDebugger::locate(const std::string& recorded) const {
    // Paths that were opened once this run are answered from the map.
    if (const auto found = located_.find(recorded); found != located_.end())
        return found->second;
    const fs::path base = fs::path(recorded).filename();
    const Project& project = ideState().project;
    // Searched in order: the recorded path, the project's sources directory, the program's
    // directory, then that directory's parent. For a missing "/build/src/a.c", with sources in
    // "/p/src", this tries "/p/src/a.c" next. The first regular file found is returned absolute
    // and normalised; if none is found, the result is "".
    std::vector<fs::path> candidates{recorded};
    if (project.isOpen())
        candidates.push_back(fs::path(project.sourcesDir) / base);
    candidates.push_back(fs::path(programDirectory_) / base);
    candidates.push_back(fs::path(programDirectory_).parent_path() / base);
    for (const fs::path& candidate : candidates)
        if (isFile(candidate))
            return fs::absolute(candidate).lexically_normal().string();
    return {};
}

bool IdeDebugger::openSourceFile(const std::string& path, const std::atomic<bool>& cancelled) {
    bool opened = false;
    onInterfaceThread(
        [&, path] {
            const std::string file = locate(path);
            if (file.empty() || !windows_.showFile(file))
                return;
            // Only a path that opened in a window is cached.
            located_[path] = file;
            opened = true;
        },
        cancelled);
    return opened;
}

void IdeDebugger::reapplyBreakpoints(dbg::DebugEngine& engine, const std::atomic<bool>& cancelled) {
    // Runs on the interface thread, where the marks and documents are used, while the engine's
    // thread waits, or gives up on cancellation.
    onInterfaceThread([&] { reapplySaved(engine); }, cancelled);
}

void IdeDebugger::reapplySaved(dbg::DebugEngine& engine) {
    marks_.update();
    // The engine is given each saved breakpoint; it may move one to the nearest
    // line with code, or refuse it.
    std::vector<SavedBreakpoint> saved = savedBreakpoints();
    bool dropped = false;
    for (const SavedBreakpoint& entry : saved) {
        const dbg::LineNumber placed = engine.toggleBreakpoint(
            entry.fileName, static_cast<dbg::LineNumber>(entry.line), dbg::ToggleMode::Restore);
        // Placed on the saved line: nothing changes.
        if (static_cast<int>(placed) == entry.line)
            continue;
        Document* document = openDocumentOf(entry.fileName);
        marks_.remove(entry.fileName, entry.line, document);
        // A refused breakpoint is removed and reported once after the loop; a moved one is saved,
        // and marked if open, at the engine's line.
        if (placed == 0) {
            dropped = true;
        } else if (document) {
            marks_.add(*document, static_cast<int>(placed));
        } else {
            savedBreakpoints().push_back({entry.fileName, static_cast<int>(placed)});
        }
    }
    if (dropped)
        ReportError(MessageText(Msg::NotAllBreakpointsRestored));
    windows_.repaintEditors();
}

Document* IdeDebugger::openDocumentOf(const std::string& file) const {
    for (Document* document : windows_.openDocuments())
        if (BreakpointMarks::SameFile(file, document->name))
            return document;
    return nullptr;
}

void IdeDebugger::stopped(const dbg::StopInfo& stop) {
    // The stop information is copied into the posted call, which runs later on the interface
    // thread.
    post([this, stop] { showStop(stop); });
}

void IdeDebugger::showStop(const dbg::StopInfo& stop) {
    output().setRunState(RunState::Stopped);
    // All execution marks are cleared before the new one is set, so at most one line carries it.
    clearExecutionLine();
    // A stop without a line or file updates the state, the exception text and the values, but no
    // editor line.
    if (stop.place.line != 0 && !stop.file.empty()) {
        const std::string file = locate(stop.file);
        if (!file.empty() && windows_.showFile(file)) {
            windows_.goToLine(static_cast<int>(stop.place.line));
            Document* document = windows_.activeDocument();
            TextLine* line =
                document ? document->lineAt(static_cast<int>(stop.place.line)) : nullptr;
            if (line && line != document->sentinel)
                line->lineFlags |= kLineExecution;
        }
    }
    if (!stop.exception.empty())
        output().showError(stop.exception);
    // The stack is refilled only while its tab is shown; otherwise its tab handler fills it when
    // the tab is shown.
    if (output().currentTag() == output_tab::DebugStack)
        fillStack();
    values_.stopped();
    windows_.repaintEditors();
}

void IdeDebugger::clearExecutionLine() {
    for (Document* document : windows_.openDocuments())
        for (TextLine* line = document->firstLine(); line != document->sentinel; line = line->next)
            line->lineFlags &= static_cast<std::uint8_t>(~kLineExecution);
}

void IdeDebugger::resumed() {
    post([this] {
        output().setRunState(RunState::Running);
        values_.tooltip().hide();
    });
}

void IdeDebugger::breakpointRemoved(const std::string& file, dbg::LineNumber line) {
    post([this, file, line] {
        // The located path is used when one is found, so SameFile can match the open document's
        // name.
        const std::string path = locate(file);
        const std::string name = path.empty() ? file : path;
        marks_.remove(name, static_cast<int>(line), openDocumentOf(name));
        windows_.repaintEditors();
    });
}

void IdeDebugger::ended(std::optional<std::uint32_t> exitCode) {
    post([this, exitCode] {
        // The timer stops before the final read, and that read also passes on a last line with no
        // newline.
        outputTimer_.stop();
        readOutput(true);
        clearExecutionLine();
        output().setRunState(RunState::None);
        output().showNormalTabs();
        if (exitCode)
            output().showNote(MessageFormat(Msg::Finished, static_cast<int>(*exitCode)));
        windows_.debuggingChanged(false);
        values_.runChanged(false);
    });
}

void IdeDebugger::error(const std::string& text) {
    post([text] { ReportError(text); });
}

void IdeDebugger::information(const std::string& text) {
    post([text] { output().showNote(text); });
}

void IdeDebugger::status(const std::string& text) {
    post([text] { output().showMessage(text); });
}

void IdeDebugger::logged(const std::string& line) {
    post([this, line] {
        events_.push_back(line);
        if (output().currentTag() == output_tab::DebugEvents)
            output().addLine(line);
    });
}

// --- The program's output ------------------------------------------------------

bool IdeDebugger::captureOutput(dbg::DebugTarget& target) {
    // A directory of this user's alone (mode 0700) holds the file.
    if (!outputDirectory_) {
        // Created once and reused for later runs; when it cannot be made, output is not captured
        // and false is returned.
        outputDirectory_ = std::make_unique<QTemporaryDir>();
        if (!outputDirectory_->isValid()) {
            outputDirectory_.reset();
            return false;
        }
        outputFile_ = outputDirectory_->filePath(QStringLiteral("output")).toStdString();
    }
    // The file is emptied for each run, and reading starts over at offset 0.
    std::ofstream(outputFile_, std::ios::binary | std::ios::trunc);
    outputRead_ = 0;
    outputPartial_.clear();
    target.streams.output = platform::StreamSpec::file(outputFile_);
    target.streams.errorToOutput = true;
    // Polled every 100 ms until the run ends.
    outputTimer_.start(100);
    return true;
}

void IdeDebugger::readOutput(bool final) {
    if (outputFile_.empty())
        return;
    std::ifstream in(outputFile_, std::ios::binary);
    if (!in)
        return;
    // Reads only what was appended since the last read.
    in.seekg(static_cast<std::streamoff>(outputRead_));
    const std::string chunk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    outputRead_ += chunk.size();
    outputPartial_ += chunk;
    std::vector<std::string> lines;
    // Splits off complete lines and strips a trailing '\r'. Output "ab\r\ncd" gives the line "ab",
    // while "cd" waits in `outputPartial_` until a newline arrives or the final read.
    for (std::size_t end; (end = outputPartial_.find('\n')) != std::string::npos;) {
        std::string line = outputPartial_.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        outputPartial_.erase(0, end + 1);
    }
    if (final && !outputPartial_.empty()) {
        lines.push_back(outputPartial_);
        outputPartial_.clear();
    }
    // Every line is kept in `events_`; it is also shown now when the events tab is current.
    for (std::string& line : lines) {
        if (output().currentTag() == output_tab::DebugEvents)
            output().addLine(line);
        events_.push_back(std::move(line));
    }
}

// --- The output window's debug tabs -------------------------------------------

void IdeDebugger::showDebuggingTabs() {
    OutputPane& pane = output();
    pane.showDebuggingTabs();
    pane.setRunState(RunState::Running);
    // These handlers fill each tab when it is shown.
    pane.setTabHandler(output_tab::DebugEvents, [this] { fillEvents(); });
    pane.setTabHandler(output_tab::DebugStack, [this] { fillStack(); });
    values_.installTabs();
    fillEvents();
}

void IdeDebugger::fillEvents() {
    OutputPane& pane = output();
    // Event rows have no double-click action.
    pane.setActivateHandler(output_tab::DebugEvents, nullptr);
    pane.clearAndExpand();
    for (const std::string& line : events_)
        pane.addLine(line);
}

// One line a frame, innermost first: the function and its source line; a
// double click shows that line.
void IdeDebugger::fillStack() {
    OutputPane& pane = output();
    pane.setActivateHandler(output_tab::DebugStack, nullptr);
    pane.clearAndExpand();
    // Without a stopped program the stack tab stays empty.
    if (!engine_.stopped())
        return;
    std::vector<std::pair<std::string, int>> places; // recorded file and line of each row
    dbg::InspectFrames(
        engine_, [&](const dbg::FrameValues& values, const std::vector<dbg::StackFrame>& frames) {
            for (std::size_t index = 0; index < frames.size(); ++index) {
                const dbg::StackFrame& frame = frames[index];
                std::string text = frame.function ? frame.function->name : std::string("??");
                std::string file;
                if (frame.place) {
                    const dbg::ModuleEntry* module = engine_.info().module(frame.place.module);
                    file = module->files[static_cast<std::size_t>(frame.place.file)].name;
                    text += "  " + fs::path(file).filename().string() + ": " +
                            std::to_string(frame.place.line);
                }
                // One entry per pane row, so activation index i finds row i. A frame without a
                // place records an empty file, and its rows open nothing.
                places.emplace_back(file, static_cast<int>(frame.place.line));
                pane.addLine(text);
                // The arguments' rows lead to their frame's line too.
                for (const std::string& argument : values.arguments(index)) {
                    places.emplace_back(file, static_cast<int>(frame.place.line));
                    pane.addLine(argument);
                }
            }
        });
    pane.setActivateHandler(output_tab::DebugStack, [this, places](int index, const std::string&) {
        // Indexes outside the recorded rows are ignored.
        if (index < 0 || index >= std::ssize(places))
            return;
        const auto& [file, line] = places[static_cast<std::size_t>(index)];
        const std::string path = file.empty() ? std::string() : locate(file);
        if (!path.empty() && windows_.showFile(path))
            windows_.goToLine(line);
    });
}

} // namespace scrib
