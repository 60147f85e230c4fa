// The Execute command's runner: a console program in a terminal window that waits
// for Enter at its end, or, with no terminal, its output line by line; one run at
// a time.
#include "platform/scripted_ui.h"
#include "project/build/program_runner.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

namespace scrib {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

// winrun of the compiler root the tests run with.
std::string winrunPath() {
    const char* root = std::getenv("SCRIB_ROOT");
    return std::string(root ? root : "") + "/bin/winrun";
}

class ProgramRunnerTest : public ::testing::Test {
protected:
    ProgramRunnerTest() : runner(winrunPath()) {
        fs::copy_file(fs::path(EMULATOR_PROGRAM_DIR) / "hello.exe", directory.path() / "hello.exe");
    }

    // A terminal that runs its command at once, its output going to a file, with
    // no one to press Enter; after `delay` seconds.
    void fakeTerminal(const std::string& delay = "0") {
        const std::string script = directory.file("terminal.sh");
        testing_support::WriteFile(script, "#!/bin/sh\n[ \"$1\" = -e ] && shift\nsleep " + delay +
                                               "\nexec \"$@\" </dev/null >terminal.out 2>&1\n");
        ::chmod(script.c_str(), 0755);
        environment.set("DISPLAY", ":99");
        environment.set("TERMINAL", script);
    }

    ExecuteRequest request() {
        ExecuteRequest r;
        r.program = "hello.exe";
        r.arguments = "one \"two words\"";
        r.workingDirectory = directory.path().string();
        return r;
    }

    ScopedEnvironment environment;
    platform::ScriptedUi script;
    platform::ScopedUi scope{script};
    TempDir directory;
    ProgramRunner runner;
};

TEST_F(ProgramRunnerTest, RunsAConsoleProgramInATerminalThatWaitsAtTheEnd) {
    fakeTerminal();
    ASSERT_TRUE(
        runner.execute(request(), [](const std::string&) { FAIL() << "no output window"; }));
    runner.wait();
    const std::string out = testing_support::ReadFile(directory.file("terminal.out"));
    EXPECT_NE(out.find("hello from 3 argument(s)\n[one]\n[two words]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Press Enter to continue..."), std::string::npos) << out;
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ProgramRunnerTest, WithoutATerminalTheOutputGoesToTheOutputWindow) {
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    std::mutex mutex;
    std::vector<std::string> lines;
    ASSERT_TRUE(runner.execute(request(), [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }));
    runner.wait();
    EXPECT_EQ(lines, (std::vector<std::string>{"hello from 3 argument(s)", "[one]", "[two words]",
                                               "hello.exe ended with exit code 3"}));
}

// Leaving the IDE must not wait for a program that does not end by itself.
TEST_F(ProgramRunnerTest, AProgramShownInTheOutputWindowEndsWithTheRunner) {
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    const std::string endless = directory.file("endless.sh");
    testing_support::WriteFile(endless, "#!/bin/sh\nexec sleep 30\n");
    ::chmod(endless.c_str(), 0755);
    std::vector<std::string> lines;
    {
        ProgramRunner endlessRunner(endless);
        ASSERT_TRUE(endlessRunner.execute(request(),
                                          [&](const std::string& line) { lines.push_back(line); }));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"hello.exe ended with exit code 137"}))
        << "ended by SIGKILL";
}

TEST_F(ProgramRunnerTest, OneRunAtATime) {
    fakeTerminal("1");
    ASSERT_TRUE(runner.execute(request(), [](const std::string&) {}));
    EXPECT_FALSE(runner.execute(request(), [](const std::string&) {}));
    EXPECT_EQ(script.errors(),
              (std::vector<std::string>{"Last run is still active. Please close it first"}));
    runner.wait();
    EXPECT_TRUE(runner.execute(request(), [](const std::string&) {}));
    runner.wait();
}

TEST_F(ProgramRunnerTest, AProgramThatIsNotThereIsReported) {
    ExecuteRequest r = request();
    r.program = "missing.exe";
    EXPECT_FALSE(runner.execute(r, [](const std::string&) {}));
    EXPECT_EQ(script.errors(),
              (std::vector<std::string>{"There is no program to run: missing.exe does not exist"}));
}

} // namespace
} // namespace scrib
