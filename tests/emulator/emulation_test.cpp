// What the emulator serves a program, seen from the program: DLLs, threads,
// memory, signals, exits, the environment and clocks; and what it refuses, with
// the message a user needs.
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"
#include "platform/process.h"
#include "tests/emulator/program_runner.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace emulator::testing {
namespace {

namespace fs = std::filesystem;

// The features sample runs beside its DLLs, which it finds next to itself.
RunResult runFeature(const std::string& mode) {
    testing_support::TempDir directory;
    for (const char* file : {"features.exe", "plugin.dll", "movable.dll"})
        fs::copy_file(ProgramPath(file), directory.path() / file);
    return RunProgram({WinrunPath(), (directory.path() / "features.exe").string(), mode}, "",
                      directory.path());
}

struct FeatureCase {
    const char* mode;
    const char* output;
    int exitCode;
};

std::ostream& operator<<(std::ostream& out, const FeatureCase& c) {
    return out << c.mode;
}

const FeatureCase kFeatures[] = {
    {"dll",
     "add 42 attaches 100\nmodule found 1, proc 1\nmissing proc 1 error 127\nplugin detached\n", 0},
    {"relocate", "taken 1 moved 1 name beta\nfreed 1\ngone 1\nplugin detached\n", 0},
    {"threads",
     "timeout 1\nall done 1\nthread 1 exit 11\nthread 2 exit 22\nthread 3 exit 33\n"
     "counter 3000 main slot 7 attaches 103\nslept 1\nplugin detached\n",
     0},
    // Switched by the clock in the middle of loops: nothing done twice or lost.
    {"preemption",
     "tallies 300000 300000 300000 300000 interleaved 1 counter 16000\nplugin detached\n", 0},
    {"memory",
     "protect 1 old 4\nquery base 1 size 1000 protect 2 state 1000 text paged\n"
     "first size 1000 alloc base 1\nfree 1\nheap 0 5 size 512\nplugin detached\n",
     0},
    {"signals", "caught signal 11\ncaught in strlen 11\nraised signal 2\nplugin detached\n", 0},
    {"exit", "leaving 1\natexit second\natexit first\nplugin detached\n", 11},
    {"exitprocess", "leaving 2\nplugin detached\n", 12},
    {"abort", "leaving 3\nplugin detached\n", 3},
    {"environment",
     "getenv <from program> kernel32 <from program> missing 1\ninherited <(null)>\nplugin "
     "detached\n",
     0},
    {"clocks", "recent 1\n1999-12-31 Friday wday 5 later year 2000\nplugin detached\n", 0},
    // Unhandled: the process ends with the exception's code, whose low byte winrun returns.
    {"overflow", "overflow\n", 0xFD},
};

class Feature : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(Feature, BehavesAsOnThePlatform) {
    const FeatureCase& c = GetParam();
    const RunResult result = runFeature(c.mode);
    EXPECT_EQ(result.output, c.output) << result.errors;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Modes, Feature, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) { return std::string(info.param.mode); });

// An exit code wider than an exit status is told on standard error, and --help
// says how codes map.
TEST(Emulation, AnExitCodeThatDoesNotFitIsTold) {
    const std::string errors = runFeature("overflow").errors;
    EXPECT_TRUE(errors.ends_with("\nwinrun: the exit code 3221225725 (-1073741571) does not fit "
                                 "an exit status; winrun exits with 253\n"))
        << errors;
    EXPECT_EQ(runFeature("exit").errors, "");
    testing_support::TempDir directory;
    const RunResult help = RunProgram({WinrunPath(), "--help"}, "", directory.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.starts_with("usage: winrun ")) << help.output;
    EXPECT_NE(help.output.find("Exit status:"), std::string::npos) << help.output;
}

struct RefusalCase {
    const char* what;
    std::vector<std::string> files; // copied into the program's directory
    std::string program;
    const char* message;
    int exitCode;
};

TEST(Emulation, RefusesWhatItCannotRunWithAClearMessage) {
    const RefusalCase cases[] = {
        {"GUI program", {"window.exe"}, "window.exe", "window.exe is a Windows GUI program", 126},
        {"missing DLL",
         {"features.exe"},
         "features.exe",
         "cannot find plugin.dll, which features.exe needs",
         126},
        {"missing program", {}, "nothing.exe", "nothing.exe: cannot be opened", 126},
        {"unserved import",
         {"unserved.exe"},
         "unserved.exe",
         "The program called KERNEL32.dll!Beep, which",
         0x39},
    };
    for (const RefusalCase& c : cases) {
        testing_support::TempDir directory;
        for (const std::string& file : c.files)
            fs::copy_file(ProgramPath(file), directory.path() / file);
        const RunResult result = RunProgram({WinrunPath(), (directory.path() / c.program).string()},
                                            "", directory.path());
        EXPECT_NE(result.errors.find(c.message), std::string::npos)
            << c.what << ": " << result.errors;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    }
}

// Faults in the middle of straight-line code, after instructions that set the flags,
// on every kind of page: the program's handler sees the faulting instruction and
// the flags it found, and goes on after it; divide errors keep coming as divide
// errors.
TEST(Emulation, AFaultNamesTheInstructionThatMadeItWithItsFlags) {
    testing_support::TempDir directory;
    const RunResult result =
        RunProgram({WinrunPath(), ProgramPath("faults.exe")}, "", directory.path());
    EXPECT_EQ(result.output, "read null: ok\nwrite read-only: ok\nincrement read-only: ok\n"
                             "read unreserved: ok\nwrite kernel space: ok\nread reserved: ok\n"
                             "divide by zero: ok\ndivide by zero again: ok\n")
        << result.errors;
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST(Emulation, ADamagedProgramIsReportedNotRun) {
    testing_support::TempDir directory;
    std::string bytes = testing_support::ReadFile(ProgramPath("hello.exe"));
    bytes.resize(bytes.size() / 3);
    testing_support::WriteFile(directory.file("cut.exe"), bytes);
    const RunResult result =
        RunProgram({WinrunPath(), directory.file("cut.exe")}, "", directory.path());
    EXPECT_EQ(result.exitCode, 126);
    EXPECT_NE(result.errors.find("cut.exe: truncated image"), std::string::npos) << result.errors;
}

// The loader takes damaged programs without crashing: each loads or says why not.
TEST(Emulation, LoadingSurvivesDamagedImages) {
    const std::string original = testing_support::ReadFile(ProgramPath("features.exe"));
    testing_support::TempDir directory;
    for (const char* dll : {"plugin.dll", "movable.dll"})
        fs::copy_file(ProgramPath(dll), directory.path() / dll);
    std::mt19937 random(99);
    int refused = 0;
    for (int round = 0; round < 150; ++round) {
        std::string bytes = original;
        for (int change = 0; change < 4; ++change) {
            // Mostly the headers and the import and export tables, where the pointers are.
            const std::size_t at = random() % 3 ? random() % 0x400 : random() % bytes.size();
            bytes[at] = static_cast<char>(random());
        }
        const std::string path = directory.file("damaged.exe");
        testing_support::WriteFile(path, bytes);
        ProcessSetup setup;
        setup.imagePath = path;
        setup.commandLine = path;
        std::string error;
        auto process = Process::create(setup, api::StandardLibraries(), error);
        if (!process) {
            EXPECT_FALSE(error.empty());
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Emulation, WaitsForInputAsItArrivesOnAPipe) {
    // The program blocks in scanf and fgets until more comes, and sees the end of
    // the input only when the pipe closes.
    testing_support::TempDir directory;
    platform::ProcessOptions options;
    options.input = platform::StreamSpec::pipe();
    options.output = platform::StreamSpec::file(directory.file("output"));
    auto process = platform::Process::start({WinrunPath(), ProgramPath("args.exe")}, options);
    ASSERT_TRUE(process);
    for (const char* piece : {"4 5\n", "word\nfirst\n", "second\n"}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(::write(process->inputFd(), piece, std::strlen(piece)),
                  static_cast<ssize_t>(std::strlen(piece)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(process->hasEnded());
    process->closeInput();
    process->wait();
    EXPECT_EQ(testing_support::ReadFile(directory.file("output")),
              "argc=1\nread 2 numbers, total 9\nword <word>\nline 1: <first>\nline 2: <second>\n");
    EXPECT_EQ(process->exitCode(), 3);
}

} // namespace
} // namespace emulator::testing
