// The engine driven as the IDE drives it, on programs run by winrun: Break in
// a sleeping or reading program, commands refused while the program runs,
// breakpoint toggles, captured return values, run to cursor and set next
// statement in the right file, exceptions given to the program's handlers,
// Stop while the engine waits for its host, attaching.
#include "debugger/debug/engine.h"
#include "debugger/debugger_messages.h"
#include "platform/debugapi/winrun_debug_api.h"
#include "platform/process.h"
#include "tests/debugger/debugger_programs.h"
#include "tests/support/temp_dir.h"

#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace scrib::dbg {
namespace {

using namespace std::chrono_literals;
using testing::ProgramPath;
using testing::RootProgram;

// Records what the engine says and lets the test wait for stops and the end.
class RecordingHost : public EngineHost {
public:
    // Hooks a test may replace before start; by default the source counts as found and no
    // breakpoints are reapplied.
    std::function<bool(const std::atomic<bool>&)> onOpenSource = [](const std::atomic<bool>&) {
        return true;
    };
    std::function<void(DebugEngine&)> onReapply = [](DebugEngine&) {};

    bool openSourceFile(const std::string&, const std::atomic<bool>& cancelled) override {
        return onOpenSource(cancelled);
    }
    void reapplyBreakpoints(DebugEngine& engine, const std::atomic<bool>&) override {
        onReapply(engine);
    }
    // Callbacks may come from the engine's debug thread; each one records under mutex_ and
    // notifies changed_, so that a test thread waiting in nextStop, waitForEnd, texts or removed
    // checks its condition again.
    void stopped(const StopInfo& stop) override {
        std::lock_guard lock(mutex_);
        stops_.push_back(stop);
        changed_.notify_all();
    }
    void resumed() override {}
    void breakpointRemoved(const std::string& file, LineNumber line) override {
        std::lock_guard lock(mutex_);
        removed_.emplace_back(file, line);
        changed_.notify_all();
    }
    // The code is kept as given: after stop it is nullopt, and after a normal end it is the
    // program's exit code.
    void ended(std::optional<std::uint32_t> code) override {
        std::lock_guard lock(mutex_);
        ended_ = true;
        exitCode_ = code;
        changed_.notify_all();
    }
    // Errors, information and status texts all go to one list in arrival order, and the tests
    // search it for exact texts.
    void error(const std::string& text) override { record(text); }
    void information(const std::string& text) override { record(text); }
    void status(const std::string& text) override { record(text); }
    void logged(const std::string&) override {}

    // The next stop after those already seen; none when the run ends first.
    std::optional<StopInfo> nextStop(std::chrono::milliseconds patience = 30s) {
        std::unique_lock lock(mutex_);
        // The predicate also sees a stop recorded before the wait began; with 0ms patience this
        // only looks at stops already recorded.
        changed_.wait_for(lock, patience, [&] { return stops_.size() > seen_ || ended_; });
        // seen_ only moves forward, so each stop is handed out once and in order, even one that
        // came before the end.
        if (stops_.size() > seen_)
            return stops_[seen_++];
        return std::nullopt;
    }
    std::optional<std::uint32_t> waitForEnd() {
        std::unique_lock lock(mutex_);
        // After 30 seconds without an end the test fails, and whatever code is recorded comes
        // back, nullopt if none.
        changed_.wait_for(lock, 30s, [&] { return ended_; });
        EXPECT_TRUE(ended_) << "the run did not end";
        return exitCode_;
    }
    // Attempts that ended before they started are forgotten.
    void forgetEnd() {
        std::lock_guard lock(mutex_);
        // Only the end flag is cleared; the recorded stops, texts and exit code stay.
        ended_ = false;
    }
    // What was said, once there are `atLeast` texts: a command's note may
    // still be on its way from the debug thread, busy with an earlier one.
    std::vector<std::string> texts(std::size_t atLeast = 0) {
        std::unique_lock lock(mutex_);
        // After 5 seconds the current list comes back anyway, so a caller's size check fails
        // instead of hanging.
        changed_.wait_for(lock, 5s, [&] { return texts_.size() >= atLeast; });
        return texts_;
    }
    std::vector<std::pair<std::string, LineNumber>> removed(std::size_t atLeast = 0) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return removed_.size() >= atLeast; });
        return removed_;
    }
    std::size_t stopCount() {
        std::lock_guard lock(mutex_);
        return stops_.size();
    }

private:
    void record(const std::string& text) {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<StopInfo> stops_;
    // Index of the next stop nextStop hands out; stopCount counts the stops already taken too.
    std::size_t seen_ = 0;
    std::vector<std::string> texts_;
    std::vector<std::pair<std::string, LineNumber>> removed_;
    bool ended_ = false;
    std::optional<std::uint32_t> exitCode_;
};

class Engine : public ::testing::Test {
protected:
    // The members are built in declaration order (directory, host, api, engine), so the engine
    // comes after the host and api it is built from and is destroyed before them; api runs
    // programs through winrun.
    Engine() : api(RootProgram("winrun")), engine(api, host) {}
    // Stopping here ends any run a failed test left behind before host and api are destroyed.
    ~Engine() override { engine.stop(); }

    // Output and errors go to files in the test's directory and input is null, so output() can
    // compare what the program printed.
    DebugTarget target(const std::string& program, const std::string& arguments = {}) {
        DebugTarget t;
        t.program = ProgramPath(program);
        t.arguments = arguments;
        t.directory = directory.path().string();
        t.streams.output = platform::StreamSpec::file(directory.file("output"));
        t.streams.error = platform::StreamSpec::file(directory.file("errors"));
        t.streams.input = platform::StreamSpec::null();
        return t;
    }

    // Starts the program and returns its first stop (main, or a breakpoint).
    StopInfo startAndStop(const DebugTarget& t) {
        // A default StopInfo comes back, with the failure recorded, when no stop arrives.
        EXPECT_TRUE(engine.start(t));
        const auto stop = host.nextStop();
        EXPECT_TRUE(stop) << "no first stop";
        return stop.value_or(StopInfo{});
    }

    std::string output() { return testing_support::ReadFile(directory.file("output")); }

    testing_support::TempDir directory;
    RecordingHost host;
    platform::debugapi::WinrunDebugApi api;
    DebugEngine engine;
};

// With 100000 as its argument the program is still in its Sleep call when Break comes, 500 ms
// after go.
TEST_F(Engine, BreakStopsASleepingProgramAtTheCallingLine) {
    const StopInfo main = startAndStop(target("dllcall.exe", "100000"));
    EXPECT_EQ(main.place.line, 17);
    // breakIn is refused while the program already stands at a stop.
    EXPECT_FALSE(engine.breakIn()) << "nothing to break at a stop";
    ASSERT_TRUE(engine.go());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(engine.breakIn());
    const auto broken = host.nextStop();
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->reason, StopReason::Break);
    EXPECT_EQ(broken->place.line, 24) << "the line of the Sleep call";
    EXPECT_EQ(engine.state(), RunState::Suspended);
    ASSERT_TRUE(engine.go());
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(engine.breakIn()) << "a second Break after going on";
    ASSERT_TRUE(host.nextStop());
    engine.stop();
    // A run ended by stop reports no exit code.
    EXPECT_EQ(host.waitForEnd(), std::nullopt);
    EXPECT_EQ(output(), "start\nsorted 1 2 3\n") << "the program left through its exit path";
}

TEST_F(Engine, BreakStopsAProgramBlockedOnItsInput) {
    // A pipe that stays open and empty: the program waits in its read.
    const std::string fifo = directory.file("input");
    // Opening the named pipe read-write keeps a writer present without blocking, so the program's
    // read waits instead of seeing end of file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int holder = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    DebugTarget t = target("input.exe");
    t.streams.input = platform::StreamSpec::file(fifo);
    startAndStop(t);
    ASSERT_TRUE(engine.go());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(engine.breakIn());
    const auto broken = host.nextStop();
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->place.line, 8) << "the scanf loop";
    ASSERT_TRUE(engine.go());
    // Writing "20 22\n" and closing the only writer lets the program read both numbers and then
    // reach end of input, so it prints their sum and exits with 0.
    ASSERT_EQ(::write(holder, "20 22\n", 6), 6);
    ::close(holder);
    EXPECT_EQ(host.waitForEnd(), 0u);
    EXPECT_EQ(output(), "sum 42\n");
}

TEST_F(Engine, StepsAskedWhileTheProgramRunsAreRefusedNotKept) {
    startAndStop(target("dllcall.exe", "1500"));
    ASSERT_TRUE(engine.runToCursor("dllcall.c", 24));
    ASSERT_EQ(host.nextStop()->place.line, 24);
    // F4 held down over a call that takes a while: one step, the rest refused.
    ASSERT_TRUE(engine.stepOver());
    int refused = 0;
    for (int i = 0; i < 20; ++i)
        refused += engine.stepOver() ? 0 : 1;
    // Each request made during the step returns false with "Program is running", and none is kept
    // for later.
    EXPECT_EQ(refused, 20);
    const auto after = host.nextStop();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->place.line, 25);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(host.nextStop(0ms), std::nullopt) << "no step ran on after the stop";
    EXPECT_EQ(engine.state(), RunState::Stopped);
    const auto texts = host.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Program is running"), 20);
}

TEST_F(Engine, TogglesTakeTheNearestLineWithCodeAndComeOffAgain) {
    startAndStop(target("loop.exe"));
    // A toggle returns the line where the breakpoint now stands, or 0 when one was removed or none
    // could be set.
    EXPECT_EQ(engine.toggleBreakpoint("loop.c", 12), 13) << "a declaration: the next statement";
    EXPECT_EQ(engine.toggleBreakpoint("loop.c", 13), 0) << "toggled off";
    ASSERT_EQ(host.removed(1).size(), 1u);
    EXPECT_EQ(host.removed()[0].second, 13);
    const std::size_t said = host.texts().size();
    EXPECT_EQ(engine.toggleBreakpoint("nothere.c", 5), 0);
    // A file missing from the tables sets nothing and gives an error naming the file.
    EXPECT_EQ(host.texts(said + 1).back(), "Impossible to find\nnothere.c\nin the file table");
    EXPECT_EQ(engine.toggleBreakpoint("loop.c", 17), 17);
    // Restore keeps a breakpoint already on the line instead of toggling it off.
    EXPECT_EQ(engine.toggleBreakpoint("loop.c", 17, ToggleMode::Restore), 17) << "kept";
    ASSERT_EQ(engine.userBreakpoints().size(), 1u);

    // Hit ten times, then toggled off while the program is stopped on it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(engine.go());
        const auto hit = host.nextStop();
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->reason, StopReason::Breakpoint);
        EXPECT_EQ(hit->place.line, 17);
    }
    // The breakpoint is removed from the very line the program stands on, and the run must still
    // go on to its end.
    EXPECT_EQ(engine.toggleBreakpoint("loop.c", 17), 0);
    ASSERT_TRUE(engine.go());
    // The output's total 285 is the sum of the squares 0 to 9, so all ten passes ran whole.
    EXPECT_EQ(host.waitForEnd(), 1u);
    EXPECT_EQ(output(), "total 285 A 1\n");
}

TEST_F(Engine, SteppedOverCallsLeaveTheirReturnValues) {
    startAndStop(target("loop.exe"));
    ASSERT_TRUE(engine.runToCursor("loop.c", 17));
    ASSERT_TRUE(host.nextStop());
    for (std::uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.stepOver());
        ASSERT_TRUE(host.nextStop());
        const auto returns = engine.capturedReturns();
        ASSERT_EQ(returns.size(), 1u) << i;
        // For passes 0, 1 and 2 the captured EAX is square's result: 0, 1 and 4.
        EXPECT_EQ(returns[0].eax, i * i);
        std::uint32_t square = 0;
        // inspect hands the callback the engine's tables and registers; here it only looks up
        // square's start to compare with the captured function.
        engine.inspect([&](DebugInfo& info, const platform::debugapi::Context&) {
            square = info.findFunctionByName("square")->start;
        });
        EXPECT_EQ(returns[0].function, square);
        ASSERT_TRUE(engine.stepOver()); // the for line
        ASSERT_TRUE(host.nextStop());
        // Stepping a line that calls nothing clears the captured returns.
        EXPECT_TRUE(engine.capturedReturns().empty());
    }
}

TEST_F(Engine, RunToCursorAndSetNextStatementKeepTheirFile) {
    const StopInfo main = startAndStop(target("twofiles.exe"));
    EXPECT_TRUE(main.file.ends_with("main.c"));
    ASSERT_TRUE(engine.runToCursor("util.c", 10));
    const auto inUtil = host.nextStop();
    ASSERT_TRUE(inUtil);
    EXPECT_TRUE(inUtil->file.ends_with("util.c")) << inUtil->file;
    EXPECT_EQ(inUtil->place.line, 10);

    const std::size_t said = host.texts().size();
    EXPECT_EQ(engine.setNextStatement("main.c", 10), 0) << "another function's file";
    EXPECT_EQ(host.texts(said + 1).back(), "Impossible to jump outside the current function");
    EXPECT_EQ(engine.setNextStatement("util.c", 11), 0) << "the last line";
    EXPECT_EQ(engine.setNextStatement("util.c", 9), 9);
    const auto moved = host.nextStop();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->place.line, 9);
    // counter++ runs twice now: util's counter ends at 102, main returns its own 1.
    ASSERT_TRUE(engine.go());
    EXPECT_EQ(host.waitForEnd(), 1u);
}

TEST_F(Engine, FirstChanceExceptionsGoToTheProgramUnlessAllAreTrapped) {
    DebugTarget trapping = target("faults.exe");
    // Trapping all exceptions stops the program at a first-chance exception before its own handler
    // sees it.
    trapping.trapAllExceptions = true;
    startAndStop(trapping);
    ASSERT_TRUE(engine.go());
    const auto first = host.nextStop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reason, StopReason::Exception);
    EXPECT_EQ(first->place.line, 30) << "the write through a null pointer";
    EXPECT_TRUE(first->exception.starts_with("Exception: Access Violation at address 0x"));
    EXPECT_TRUE(first->exception.ends_with(" - First Chance - writing of address 0x0"))
        << first->exception;
    // Going on hands it to the program's own handler.
    ASSERT_TRUE(engine.go());
    // Exit code 0 shows the program went on to its normal end after its handler.
    EXPECT_EQ(host.waitForEnd(), 0u);
    EXPECT_EQ(output(), "caught 1\nnot reached\n");
}

TEST_F(Engine, StopEndsARunWhoseHostIsStillLookingForTheSource) {
    std::atomic<bool> asked{false};
    // The host stays in openSourceFile until the engine cancels it, and reports that it has been
    // asked; stop must cancel and end the run rather than wait on the host.
    host.onOpenSource = [&](const std::atomic<bool>& cancelled) {
        asked = true;
        while (!cancelled)
            std::this_thread::sleep_for(5ms);
        return false;
    };
    ASSERT_TRUE(engine.start(target("loop.exe")));
    // Waits up to about 10 seconds, 2000 times 5 ms, for the engine to ask for the source.
    for (int i = 0; i < 2000 && !asked; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(asked);
    engine.stop();
    EXPECT_FALSE(engine.active());
    // waitForEnd itself fails the test when no end is reported within 30 seconds.
    host.waitForEnd();
}

TEST_F(Engine, ReappliedBreakpointsReplaceTheStopAtMain) {
    host.onReapply = [](DebugEngine& engine) {
        EXPECT_EQ(engine.toggleBreakpoint("util.c", 9, ToggleMode::Restore), 9);
        EXPECT_EQ(engine.toggleBreakpoint("gone.c", 3, ToggleMode::Restore), 0);
    };
    const StopInfo first = startAndStop(target("twofiles.exe"));
    EXPECT_EQ(first.reason, StopReason::Breakpoint);
    EXPECT_TRUE(first.file.ends_with("util.c"));
    EXPECT_EQ(first.place.line, 9);
}

TEST_F(Engine, AttachesToARunningProgram) {
    platform::ProcessOptions options;
    options.workingDirectory = directory.path().string();
    options.output = platform::StreamSpec::file(directory.file("output"));
    auto winrun = platform::Process::start(
        {RootProgram("winrun"), ProgramPath("dllcall.exe"), "100000"}, options);
    ASSERT_TRUE(winrun);
    // Attaching works once winrun listens; before that the run ends at once.
    DebugTarget attach;
    // The attach target is winrun's own process, which runs dllcall.exe with the long sleep.
    attach.attachTo = static_cast<platform::debugapi::ProcessId>(winrun->pid());
    // Up to 100 tries, 100 ms apart; a try counts when the engine is still active after its wait.
    for (int attempt = 0; attempt < 100; ++attempt) {
        ASSERT_TRUE(engine.start(attach));
        std::this_thread::sleep_for(100ms);
        if (engine.active())
            break;
    }
    ASSERT_TRUE(engine.active());
    // Each failed try reported an end to the host; left set, that end would make nextStop return
    // nothing at once.
    host.forgetEnd();
    // Break is asked only after the attach has reached the running state, and 300 ms later.
    while (engine.state() != RunState::Running)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(engine.breakIn());
    const auto broken = host.nextStop();
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->place.line, 24);
    engine.stop();
    // After stop, winrun must end within 10 seconds.
    winrun->wait(10000);
    EXPECT_TRUE(winrun->hasEnded());
}

} // namespace
} // namespace scrib::dbg
