/*
 * Runs a debugger session that reads short commands such as break, run, next and print from a
 * stream and writes the results to another. Session owns a DebugEngine whose callbacks arrive at
 * BatchHost, which only queues them as Notices under a mutex. The session thread takes them with
 * next() and prints them, waiting after each resuming command until a stop or the end arrives.
 * Breakpoints set before run are kept in saved_ and handed to the engine by reapply when it asks.
 * SIGINT only raises a flag, which the wait loop turns into a break-in.
 */
#include "debugger/batch/batch_debugger.h"

#include "debugger/debug/engine.h"
#include "debugger/debugger_messages.h"
#include "debugger/eval/frame_values.h"
#include "debugger/eval/memory_rows.h"
#include "platform/command_line.h"
#include "platform/debugapi/winrun_debug_api.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace scrib::dbg {

namespace {

namespace fs = std::filesystem;
using platform::debugapi::Context;

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) {
    // The handler does nothing but set an atomic flag, which waitForStop polls.
    gInterrupted = true;
}

std::string baseName(const std::string& path) {
    return fs::path(path).filename().string();
}

// The lines of the program's source files, read once each. A file is looked
// for where the compiler recorded it, then by its name in the current directory.
class SourceFiles {
public:
    const std::vector<std::string>* lines(const std::string& recorded) {
        // A file that cannot be opened is cached as nullopt, so each recorded name is opened at
        // most once, found or not. A CR at the end of a line is dropped.
        auto found = files_.find(recorded);
        if (found == files_.end()) {
            std::vector<std::string> text;
            bool present = false;
            // The recorded path comes first; its base name in the current directory is tried only
            // when the recorded path cannot be opened.
            for (const fs::path& candidate : {fs::path(recorded), fs::path(baseName(recorded))}) {
                std::ifstream in(candidate, std::ios::binary);
                if (!in)
                    continue;
                present = true;
                for (std::string line; std::getline(in, line);) {
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    text.push_back(line);
                }
                break;
            }
            found = files_.emplace(recorded, present ? std::optional(text) : std::nullopt).first;
        }
        return found->second ? &*found->second : nullptr;
    }

private:
    std::map<std::string, std::optional<std::vector<std::string>>> files_;
};

// What the engine tells the session, kept for the thread that prints.
struct Notice {
    // Which fields count depends on kind: stop for Stop, text for Text, and neither for End.
    enum class Kind { Stop, End, Text } kind;
    StopInfo stop;
    std::string text;
};

class BatchHost : public EngineHost {
public:
    // Session sets this to its own reapply, so the engine's request to restore breakpoints reaches
    // the saved list.
    std::function<void(DebugEngine&)> onReapply;
    SourceFiles* sources = nullptr;

    bool openSourceFile(const std::string& path, const std::atomic<bool>&) override {
        // Looks the path up in the session's SourceFiles cache while holding the host mutex; true
        // when the file could be read.
        std::lock_guard lock(mutex_);
        return sources->lines(path) != nullptr;
    }
    void reapplyBreakpoints(DebugEngine& engine, const std::atomic<bool>&) override {
        onReapply(engine);
    }
    // These callbacks only queue a notice and print nothing, so all printing happens in the
    // session's drain and waitForStop.
    void stopped(const StopInfo& stop) override { push({Notice::Kind::Stop, stop, {}}); }
    void resumed() override {}
    void breakpointRemoved(const std::string&, LineNumber) override {}
    // The exit code is discarded; End only marks that the run is over.
    void ended(std::optional<std::uint32_t>) override { push({Notice::Kind::End, {}, {}}); }
    void error(const std::string& text) override { push({Notice::Kind::Text, {}, text}); }
    void information(const std::string& text) override { push({Notice::Kind::Text, {}, text}); }
    void status(const std::string& text) override { push({Notice::Kind::Text, {}, text}); }
    void logged(const std::string&) override {}

    // The next notice, waiting up to `milliseconds`.
    std::optional<Notice> next(int milliseconds) {
        std::unique_lock lock(mutex_);
        // With the predicate, wait_for returns false only on a timeout with the queue still empty,
        // so next(0) merely polls.
        if (!arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [&] { return !notices_.empty(); }))
            return std::nullopt;
        Notice notice = std::move(notices_.front());
        notices_.pop_front();
        return notice;
    }

private:
    void push(Notice notice) {
        std::lock_guard lock(mutex_);
        notices_.push_back(std::move(notice));
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Notice> notices_;
};

class Session {
public:
    Session(platform::debugapi::DebugApi& api, std::string program, std::string arguments,
            std::ostream& out)
        : engine_(api, host_), program_(std::move(program)), arguments_(std::move(arguments)),
          out_(out) {
        // host_ is constructed before engine_ because it is declared first, so the engine receives
        // a live host. Only sources_'s address is taken here.
        host_.sources = &sources_;
        host_.onReapply = [this](DebugEngine& engine) { reapply(engine); };
    }

    ~Session() {
        // Stops any running program and prints the notices this produced before the members are
        // destroyed.
        engine_.stop();
        drain();
    }

    int run(std::istream& in) {
        // Handles one command per line. Blank lines and lines starting with "#" are skipped; the
        // first word is the command, and the rest, with leading blanks dropped, is its argument.
        // "quit" or "q" ends the session, and the result is always 0.
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string command;
            if (!(words >> command) || command.starts_with('#'))
                continue;
            std::string rest;
            std::getline(words >> std::ws, rest);
            if (command == "quit" || command == "q")
                break;
            execute(command, rest);
            // After every command, whatever notices it produced are printed and the output is
            // flushed.
            drain();
            out_.flush();
        }
        return 0;
    }

private:
    struct SavedBreakpoint {
        int number = 0;
        std::string file;
        LineNumber line = 0;
    };

    void execute(const std::string& command, const std::string& rest) {
        if (command == "break" || command == "b")
            breakAt(rest);
        else if (command == "delete" || command == "d")
            remove(rest);
        else if (command == "run" || command == "r")
            start(rest);
        else if (command == "attach")
            attach(rest);
        else if (command == "interrupt")
            interrupt();
        else if (command == "continue" || command == "c")
            resumeWith([&] { return engine_.go(); });
        else if (command == "step" || command == "s")
            resumeWith([&] { return engine_.stepIn(); });
        else if (command == "next" || command == "n")
            resumeWith([&] { return engine_.stepOver(); });
        else if (command == "finish")
            resumeWith([&] { return engine_.stepOut(); });
        else if (command == "until" || command == "u")
            until(rest);
        else if (command == "where" || command == "bt")
            where();
        else if (command == "print" || command == "p")
            print(rest);
        else if (command == "info" && trimmed(rest) == "locals")
            infoLocals();
        else if (command == "info" && trimmed(rest) == "auto")
            infoAuto();
        else if (command == "info" && trimmed(rest) == "registers")
            infoRegisters();
        else if (command == "display")
            display(trimmed(rest));
        else if (command == "x" || command.starts_with("x/"))
            examine(command, trimmed(rest));
        else if (command == "kill" || command == "k")
            engine_.stop();
        else
            say(MessageFormat(Msg::BatchUnknownCommand, command));
    }

    // Adds a newline only when the text does not already end with one.
    void say(const std::string& text) { out_ << text << (text.ends_with('\n') ? "" : "\n"); }

    void show(const Notice& notice) {
        if (notice.kind == Notice::Kind::Text) {
            say(notice.text);
            return;
        }
        if (notice.kind == Notice::Kind::End)
            return;
        // A stop prints the exception text if there is one. Without a source place it shows the
        // address, with the function name when known. Otherwise it shows "FILE:LINE<tab>source
        // line" followed by the display expressions.
        const StopInfo& stop = notice.stop;
        if (stop.reason == StopReason::Exception && !stop.exception.empty())
            say(stop.exception);
        if (!stop.place) {
            say(stop.function.empty() ? Format("0x%08x", stop.address)
                                      : Format("0x%08x in %s", stop.address, stop.function));
            return;
        }
        // Remembered so that a later "break LINE" without a file uses the file of this stop.
        currentFile_ = stop.file;
        std::string text;
        // When the file is unreadable or the line lies past its end, the source text stays empty.
        if (const auto* lines = sources_.lines(stop.file);
            lines && stop.place.line <= lines->size())
            text = (*lines)[stop.place.line - 1];
        say(Format("%s:%d\t%s", baseName(stop.file), static_cast<int>(stop.place.line), text));
        showDisplays();
    }

    // Prints what has come; true when a stop or the end was among it.
    bool drain() {
        bool settled = false;
        // next(0) never waits, so only notices already queued are printed.
        while (const auto notice = host_.next(0)) {
            show(*notice);
            settled |= notice->kind != Notice::Kind::Text;
        }
        return settled;
    }

    // Waits for the program to stop or end, breaking in on Ctrl+C.
    void waitForStop() {
        // Flushed so that everything printed before the program runs comes out first.
        out_.flush();
        for (;;) {
            // exchange(false) consumes the flag, so one Ctrl+C causes exactly one break-in.
            if (gInterrupted.exchange(false))
                engine_.breakIn();
            const auto notice = host_.next(50);
            // With no notice within 50 ms, the wait ends quietly if the engine is no longer active
            // and keeps polling otherwise.
            if (!notice) {
                if (!engine_.active())
                    return;
                continue;
            }
            show(*notice);
            // Text notices do not end the wait; the first Stop or End does, and anything queued
            // behind it is then drained.
            if (notice->kind != Notice::Kind::Text)
                break;
        }
        drain();
    }

    void resumeWith(const std::function<bool()>& command) {
        if (!engine_.active()) {
            say(std::string(MessageText(Msg::BatchNotRunning)));
            return;
        }
        out_.flush();
        // Waits only when the engine call reports that the program was resumed.
        if (command())
            waitForStop();
    }

    void start(const std::string& rest) {
        if (engine_.active()) {
            say(std::string(MessageText(Msg::BatchAlreadyRunning)));
            return;
        }
        DebugTarget target;
        // The program path is made absolute and the program starts in the current directory. Its
        // standard input is empty unless "run < FILE" names an existing file.
        target.program = fs::absolute(program_).string();
        target.arguments = arguments_;
        target.directory = fs::current_path().string();
        target.streams.input = platform::StreamSpec::null();
        if (rest.starts_with('<')) {
            const std::string input = fs::absolute(trimmed(rest.substr(1))).string();
            if (!fs::exists(input)) {
                say(MessageFormat(Msg::BatchNoInputFile, input));
                return;
            }
            target.streams.input = platform::StreamSpec::file(input);
        }
        out_.flush();
        if (engine_.start(target))
            waitForStop();
    }

    // Attaches and comes back once the program runs under the debugger;
    // `interrupt` or Ctrl+C during a later command stops it.
    void attach(const std::string& rest) {
        if (engine_.active()) {
            say(std::string(MessageText(Msg::BatchAlreadyRunning)));
            return;
        }
        const std::string text = trimmed(rest);
        char* end = nullptr;
        const long id = std::strtol(text.c_str(), &end, 10);
        // Accepts only a whole decimal number from 1 to 0x7FFFFFFF, so "12x" and "0" are both
        // refused.
        if (text.empty() || *end != '\0' || id <= 0 || id > 0x7FFFFFFF) {
            say(MessageFormat(Msg::BatchBadProcess, text));
            return;
        }
        DebugTarget target;
        target.attachTo = static_cast<platform::debugapi::ProcessId>(id);
        target.trapAllExceptions = true;
        if (!engine_.start(target))
            return;
        // Polls every 10 ms until the engine leaves Starting, then prints what attaching produced.
        // The attached message appears only if the engine is still active.
        while (engine_.state() == RunState::Starting)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        drain();
        if (engine_.active())
            say(MessageFormat(Msg::BatchAttached, static_cast<int>(id)));
    }

    void interrupt() {
        if (!engine_.active()) {
            say(std::string(MessageText(Msg::BatchNotRunning)));
            return;
        }
        if (engine_.breakIn())
            waitForStop();
    }

    static std::string trimmed(std::string text) {
        // Strips blanks and tabs at both ends. For all-blank text, the first erase empties it,
        // find_last_not_of then gives npos, and npos + 1 wraps to 0, so the second erase removes
        // nothing.
        text.erase(0, text.find_first_not_of(" \t"));
        text.erase(text.find_last_not_of(" \t") + 1);
        return text;
    }

    // "FILE:LINE" or "LINE" (in the file of the last stop).
    std::optional<std::pair<std::string, LineNumber>> parsePlace(const std::string& text) {
        // Splits at the last colon, so "src/a.c:42" gives src/a.c and 42, and "42" alone uses
        // currentFile_. Before any stop, a bare number is refused because the file is empty. Lines
        // must lie from 1 to 0xFFFF.
        const std::size_t colon = text.rfind(':');
        const std::string file = colon == std::string::npos ? currentFile_ : text.substr(0, colon);
        const std::string number = colon == std::string::npos ? text : text.substr(colon + 1);
        char* end = nullptr;
        const long line = std::strtol(number.c_str(), &end, 10);
        if (file.empty() || number.empty() || *end != '\0' || line <= 0 || line > 0xFFFF) {
            say(MessageFormat(Msg::BatchBadPlace, text));
            return std::nullopt;
        }
        return std::pair(file, static_cast<LineNumber>(line));
    }

    void breakAt(const std::string& rest) {
        const auto place = parsePlace(trimmed(rest));
        if (!place)
            return;
        LineNumber line = place->second;
        // While a program runs, the engine places the breakpoint in Restore mode and may move it
        // to another line; 0 means none was placed and nothing is saved.
        if (engine_.active()) {
            line = engine_.toggleBreakpoint(place->first, place->second, ToggleMode::Restore);
            drain();
            if (line == 0)
                return;
        }
        // Saved whether or not a program runs, so reapply can set it again in later runs. Numbers
        // count up from 1 and are not reused after delete.
        saved_.push_back({nextNumber_++, place->first, line});
        say(MessageFormat(Msg::BatchBreakpointSet, saved_.back().number, baseName(place->first),
                          static_cast<int>(line)));
    }

    void remove(const std::string& rest) {
        // atoi gives 0 for text that is not a number, and 0 never matches because numbering starts
        // at 1.
        const int number = std::atoi(rest.c_str());
        const auto found = std::ranges::find(saved_, number, &SavedBreakpoint::number);
        if (found == saved_.end()) {
            say(MessageFormat(Msg::BatchNoBreakpoint, number));
            return;
        }
        for (const Breakpoint& breakpoint : engine_.userBreakpoints()) { // none between runs
            // Engine breakpoints are matched by line and by base name, since the engine's file
            // name can differ from the one typed.
            if (breakpoint.line == found->line &&
                baseName(engine_.fileOf(breakpoint)) == baseName(found->file))
                engine_.deleteBreakpoint(breakpoint.number);
        }
        saved_.erase(found);
    }

    // At the program's first breakpoint: the breakpoints set before `run`.
    void reapply(DebugEngine& engine) {
        // Each saved breakpoint is set again in Restore mode. One the engine cannot place (0) is
        // dropped from saved_ for good, and a single error is reported; the others take the line
        // the engine chose.
        bool dropped = false;
        for (auto it = saved_.begin(); it != saved_.end();) {
            const LineNumber line =
                engine.toggleBreakpoint(it->file, it->line, ToggleMode::Restore);
            if (line == 0) {
                it = saved_.erase(it);
                dropped = true;
            } else {
                (it++)->line = line;
            }
        }
        if (dropped)
            host_.error(std::string(MessageText(Msg::NotAllBreakpointsRestored)));
    }

    void until(const std::string& rest) {
        const auto place = parsePlace(trimmed(rest));
        // place is captured by reference, which holds because the lambda runs within resumeWith
        // while place is alive.
        if (place)
            resumeWith([&] { return engine_.runToCursor(place->first, place->second); });
    }

    // Runs `use` on the values of the stopped program's frames; false (and
    // says so) when it is not stopped.
    bool withValues(const std::function<void(const FrameValues&)>& use) {
        const bool done =
            InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
                use(values);
            });
        if (!done)
            say(std::string(MessageText(Msg::BatchNotStopped)));
        return done;
    }

    // The frames with the line of each and the arguments of its function.
    void where() {
        const bool stopped = InspectFrames(
            engine_, [&](const FrameValues& values, const std::vector<StackFrame>& frames) {
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    const StackFrame& frame = frames[i];
                    say(Format("#%d  %s", static_cast<int>(i), frameName(frame)) +
                        (frame.place ? " at " + placeText(frame.place)
                                     : Format(" (0x%08x)", frame.address)));
                    // Arguments are listed only for frames with a function whose fromCoff is
                    // false.
                    if (frame.function && !frame.function->fromCoff) {
                        for (const std::string& argument : values.arguments(i))
                            say(argument);
                    }
                    // Listing stops at the entry function, after printing it.
                    if (frame.function && isEntryFunction(frame.function->name))
                        break; // the run-time's frames below main are not the program's
                }
            });
        if (!stopped)
            say(std::string(MessageText(Msg::BatchNotStopped)));
    }

    // A frame's function by its C name, else the DLL it is in.
    std::string frameName(const StackFrame& frame) {
        if (!frame.function) {
            const DllRecord* dll = engine_.info().dllFromAddress(frame.address);
            return dll ? baseName(dll->fileName) : "??";
        }
        // Drops one leading underscore and cuts from the first '@', so "_foo@8" becomes "foo".
        std::string name = frame.function->name;
        if (name.starts_with('_'))
            name.erase(0, 1);
        return name.substr(0, name.find('@'));
    }

    std::string placeText(const SourcePlace& place) {
        const ModuleEntry* module = engine_.info().module(place.module);
        // Shown as the base name of the module's recorded file plus the line, for example
        // "main.c:12".
        return Format("%s:%d", baseName(module->files[static_cast<std::size_t>(place.file)].name),
                      static_cast<int>(place.line));
    }

    static bool isEntryFunction(const std::string& name) {
        return name == "_main" || name == "_WinMain@16" || name == "_MAIN__";
    }

    void print(const std::string& rest) {
        withValues([&](const FrameValues& values) {
            say(values.evaluate(values.currentFrame(), trimmed(rest)));
        });
    }

    void infoLocals() {
        withValues([&](const FrameValues& values) {
            for (const std::string& line : values.locals(values.currentFrame()))
                say(line);
        });
    }

    // The values on the lines around the current one, and what the calls just
    // stepped over returned.
    void infoAuto() {
        // The captured return values go to autos together with a line lookup for the current
        // frame's file. The lookup gives an empty string for a line it cannot supply, and a
        // negative place.file means no file is looked up.
        const std::vector<CapturedReturn> returns = engine_.capturedReturns();
        InspectFrames(
            engine_, [&](const FrameValues& values, const std::vector<StackFrame>& frames) {
                const std::size_t current = values.currentFrame();
                const SourcePlace place = frames[current].place;
                const ModuleEntry* module = engine_.info().module(place.module);
                const std::vector<std::string>* lines =
                    module && place.file >= 0
                        ? sources_.lines(module->files[static_cast<std::size_t>(place.file)].name)
                        : nullptr;
                const auto sourceLine = [&](LineNumber line) {
                    return lines && line >= 1 && line <= lines->size() ? (*lines)[line - 1]
                                                                       : std::string();
                };
                for (const std::string& line : values.autos(current, sourceLine, returns))
                    say(line);
            });
    }

    // The main thread's registers as "name:0x... decimal", the flags in hexadecimal.
    void infoRegisters() {
        const std::optional<Context> context = engine_.context();
        if (!context) {
            say(std::string(MessageText(Msg::BatchNotStopped)));
            return;
        }
        const std::pair<const char*, std::uint32_t> registers[] = {
            {"eax", context->eax}, {"ebx", context->ebx}, {"ecx", context->ecx},
            {"edx", context->edx}, {"esi", context->esi}, {"edi", context->edi},
            {"ebp", context->ebp}, {"esp", context->esp}, {"eip", context->eip}};
        // Each register is printed in hexadecimal and as signed decimal, so 0xffffffff prints as
        // -1.
        for (const auto& [name, value] : registers)
            say(Format("%s:0x%x %d", name, value, static_cast<int>(value)));
        say(Format("eflags:0x%x", context->eFlags));
    }

    // An expression shown again at every stop.
    void display(const std::string& expression) {
        if (expression.empty()) {
            showDisplays();
            return;
        }
        // An expression is kept only once. When the program is stopped it is also printed straight
        // away.
        if (std::ranges::find(displays_, expression) == displays_.end())
            displays_.push_back(expression);
        if (engine_.stopped())
            print(expression);
    }

    void showDisplays() {
        // Prints nothing unless the program is stopped and at least one expression is kept.
        if (displays_.empty() || !engine_.stopped())
            return;
        withValues([&](const FrameValues& values) {
            for (const std::string& expression : displays_)
                say(values.listLine(values.currentFrame(), expression));
        });
    }

    // x/N ADDRESS: N bytes (default 16) from a hexadecimal address, or from
    // where an expression's value lies (what a pointer points at).
    void examine(const std::string& command, const std::string& where) {
        // "x/32" reads 32 bytes and plain "x" reads 16. "x/" or "x/abc" gives 0 and is refused, as
        // is any count above 4096.
        const int count = command.size() > 2 ? std::atoi(command.c_str() + 2) : 16;
        if (count <= 0 || count > 4096 || where.empty()) {
            say(MessageFormat(Msg::BatchBadExamine, command + " " + where));
            return;
        }
        withValues([&](const FrameValues& values) {
            const EvalResult result = Evaluate(values.scope(values.currentFrame()), where);
            if (!result) {
                say(result.error);
                return;
            }
            const Value& value = *result.value;
            std::optional<std::uint32_t> address = value.address;
            const TypeKind kind = value.types.kind(value.type);
            // A value without an address of its own, or any pointer, uses its integer value as the
            // address; float values are never used. So "x/8 p" dumps what p points at, while "x/8
            // arr" dumps the array itself.
            if (!value.address || kind == TypeKind::Pointer) {
                if (const auto number = ReadScalar(value, values.scope(0).read);
                    number && number->kind != Scalar::Kind::Float)
                    address = static_cast<std::uint32_t>(number->bits);
            }
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
            if (!address || !engine_.readMemory(*address, bytes.data(), bytes.size())) {
                say(MessageFormat(Msg::BatchUnreadable, where, address.value_or(0)));
                return;
            }
            for (const std::string& row : MemoryRows(*address, bytes))
                say(row);
        });
    }

    BatchHost host_;
    DebugEngine engine_;
    SourceFiles sources_;
    std::string program_, arguments_;
    std::ostream& out_;
    std::vector<SavedBreakpoint> saved_;
    std::vector<std::string> displays_;
    int nextNumber_ = 1;
    std::string currentFile_;
};

} // namespace

int RunBatchDebugger(platform::debugapi::DebugApi& api, const std::string& program,
                     const std::string& arguments, std::istream& commands, std::ostream& out) {
    Session session(api, program, arguments, out);
    return session.run(commands);
}

std::optional<int> RunDebugCommand(const std::vector<std::string>& arguments) {
    // "--debug PROGRAM ARGS...": everything after the program is joined into one command line.
    // Without a program, usage is printed and the exit code is 2. Any other first argument returns
    // nothing.
    if (arguments.empty() || arguments[0] != "--debug")
        return std::nullopt;
    if (arguments.size() < 2) {
        std::cerr << MessageText(Msg::BatchUsage) << "\n";
        return 2;
    }
    const std::string programArguments =
        platform::JoinCommandLine({arguments.begin() + 2, arguments.end()});
    struct sigaction interrupt {};
    struct sigaction previous {};
    interrupt.sa_handler = onInterrupt;
    sigemptyset(&interrupt.sa_mask);
    // The interrupt handler is installed only for the session, and the previous one is restored
    // afterwards.
    sigaction(SIGINT, &interrupt, &previous);
    platform::debugapi::WinrunDebugApi api;
    const int code = RunBatchDebugger(api, arguments[1], programArguments, std::cin, std::cout);
    sigaction(SIGINT, &previous, nullptr);
    return code;
}

} // namespace scrib::dbg
