// scrib --debug as scripts use it: a table of small programs, each with the
// commands given and everything printed (the debugger's stops and values and
// the program's own output, which share standard output).
#include "platform/debugapi/runtime_directory.h"
#include "platform/process.h"
#include "tests/debugger/debugger_programs.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace scrib::dbg {
namespace {

using testing::ProgramPath;
using testing::RootProgram;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct BatchRun {
    std::string output;
    int exitCode = -1;
};

class BatchDebugger : public ::testing::Test {
protected:
    // Runs `scrib --debug PROGRAM ARGUMENTS` with the commands as its input; the
    // program's directory is the current one.
    std::unique_ptr<platform::Process> start(const std::vector<std::string>& arguments,
                                             const std::string& commands) {
        WriteFile(directory.file("commands"), commands);
        platform::ProcessOptions options;
        options.workingDirectory = directory.path().string();
        options.input = platform::StreamSpec::file(directory.file("commands"));
        options.output = platform::StreamSpec::file(directory.file("output"));
        options.errorToOutput = true;
        std::vector<std::string> argv = {RootProgram("scrib"), "--debug"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return platform::Process::start(argv, options);
    }
    BatchRun run(const std::vector<std::string>& arguments, const std::string& commands) {
        auto process = start(arguments, commands);
        EXPECT_TRUE(process);
        BatchRun result;
        if (!process)
            return result;
        EXPECT_TRUE(process->wait(60000)) << "scrib --debug did not end";
        result.exitCode = process->exitCode();
        result.output = ReadFile(directory.file("output"));
        return result;
    }

    testing_support::TempDir directory;
};

std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST_F(BatchDebugger, ProgramsStopWhereTheyShould) {
    const std::string loopLine = "loop.c:17\t        total += square(i);\n";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input; // the program's standard input, "" for none
        std::string commands;
        std::string expected;
    } cases[] = {
        {"a breakpoint in a loop, hit ten times",
         {"loop.exe"},
         "",
         "break loop.c:17\nrun\nprint i\nprint letter\n" + repeat("continue\n", 9) +
             "print i\nprint total\ndelete 1\ncontinue\n",
         "Breakpoint 1 at loop.c:17\n" + loopLine + "i = 0\nletter = 65 'A'\n" +
             repeat(loopLine, 9) + "i = 9\ntotal = 204\ntotal 285 A 1\nFinished. Return code 1\n"},
        {"main when there is no breakpoint; step into and out of a call",
         {"loop.exe"},
         "",
         "run\nnext\nnext\nnext\nnext\nstep\nprint n\nwhere\nfinish\nkill\n",
         "loop.c:13\t    int total = 0;\n"
         "loop.c:14\t    char letter = 'A';\n"
         "loop.c:15\t    char *name = argv[0];\n"
         "loop.c:16\t    for (i = 0; i < 10; i++) {\n" +
             loopLine +
             "loop.c:6\t    int result = n * n;\n"
             "n = 0\n"
             "#0  square at loop.c:6\n#1  main at loop.c:17\n" +
             loopLine},
        {"recursion: next stays in the frame it started in",
         {"recursion.exe"},
         "",
         "break recursion.c:9\nrun\ndelete 1\nnext\nprint below\nprint n\nwhere\nfinish\n"
         "next\ncontinue\n",
         "Breakpoint 1 at recursion.c:9\n"
         "recursion.c:9\t    below = factorial(n - 1);\n"
         "recursion.c:10\t    return n * below;\n"
         "below = 24\nn = 5\n"
         "#0  factorial at recursion.c:10\n#1  main at recursion.c:15\n"
         "recursion.c:15\t    int result = factorial(5);\n"
         "recursion.c:16\t    printf(\"factorial %d\\n\", result);\n"
         "factorial 120\nFinished. Return code 0\n"},
        {"calls into DLLs and a call-back out of one",
         {"dllcall.exe"},
         "",
         "run\nnext\nstep\nstep\nstep\nstep\nnext\nstep\nstep\nstep\nwhere\ncontinue\n",
         "dllcall.c:17\t    int values[3] = {3, 1, 2};\n"
         "dllcall.c:19\t    printf(\"start\\n\");\n"
         "dllcall.c:20\t    ticks = GetTickCount();\n"
         "dllcall.c:21\t    qsort(values, 3, sizeof values[0], compare);\n"
         "dllcall.c:9\t{\n"
         "dllcall.c:10\t    return *(const int *)a - *(const int *)b;\n"
         "dllcall.c:11\t}\n"
         "dllcall.c:9\t{\n"
         "dllcall.c:10\t    return *(const int *)a - *(const int *)b;\n"
         "dllcall.c:11\t}\n"
         // Below a call-back the frames of the DLL's caller are not found yet.
         "#0  compare at dllcall.c:11\n#1  ?? (0x7c801030)\n"
         "#2  __tmainCRTStartup (0x0040138e)\n#3  ?? (0x7c801020)\n"
         "start\nsorted 1 2 3\nslept 1\nFinished. Return code 3\n"},
        {"an access violation the program handles itself",
         {"faults.exe"},
         "",
         "run\ncontinue\n",
         "faults.c:36\t    int caught = faultUnderHandler();\n"
         "caught 1\nnot reached\nFinished. Return code 0\n"},
        {"an access violation nobody handles",
         {"faults.exe", "crash"},
         "",
         "run\ncontinue\nwhere\ncontinue\n",
         "faults.c:36\t    int caught = faultUnderHandler();\n"
         "caught 1\n"
         "Exception: Access Violation at address 0x401665 - Second Chance - writing of address "
         "0x10\n"
         "faults.c:40\t        *(volatile int *)16 = 2;\n"
         "#0  main at faults.c:40\n"
         "winrun: The program stopped: access violation writing 0x00000010 at 0x00401665.\n"
         "Finished. Return code -1073741819\n"},
        {"a program reading its standard input",
         {"input.exe"},
         "3 4\n5\n",
         "break input.c:9\nrun < input.txt\nprint value\ncontinue\nprint value\ncontinue\n"
         "print sum\nprint value\ndelete 1\ncontinue\n",
         "Breakpoint 1 at input.c:9\n"
         "input.c:9\t        sum += value;\nvalue = 3\n"
         "input.c:9\t        sum += value;\nvalue = 4\n"
         "input.c:9\t        sum += value;\nsum = 7\nvalue = 5\n"
         "sum 12\nFinished. Return code 0\n"},
        {"two files with code on the same lines, and statics of each",
         {"twofiles.exe"},
         "",
         "break util.c:9\nrun\nprint counter\nwhere\nuntil 10\nfinish\nprint counter\nnext\n"
         "next\nprint counter\nprint doubled\ncontinue\n",
         "Breakpoint 1 at util.c:9\n"
         "util.c:9\t    counter++;\n"
         "counter = 100\n"
         "#0  twice at util.c:9\n#1  main at main.c:9\n"
         "util.c:10\t    return result;\n"
         "main.c:9\t    int doubled = twice(21);\n"
         "counter = 0\n"
         "main.c:10\t    counter++;\n"
         "main.c:11\t    printf(\"doubled %d\\n\", doubled);\n"
         "counter = 1\ndoubled = 42\n"
         "doubled 42\nFinished. Return code 1\n"},
        {"a main realigned for a double",
         {"realign.exe", "one", "two words"},
         "",
         "run\nprint argc\nnext\nnext\nprint count\nprint value\ncontinue\n",
         "realign.c:12\t    int count = argc + 41;\n"
         "argc = 3\n"
         "realign.c:13\t    double value = half(count);\n"
         "realign.c:14\t    printf(\"%d %s %.1f\\n\", count, argv[0] != 0 ? \"named\" : "
         "\"unnamed\", value);\n"
         "count = 44\n"
         "value: only int, char and pointer values are shown here\n"
         "44 named 22.0\nFinished. Return code 0\n"},
        {"a program without debug information",
         {"nodebug.exe"},
         "",
         "break loop.c:17\nrun\nwhere\ncontinue\n",
         "Breakpoint 1 at loop.c:17\n"
         "Impossible to find the entry point. No debug information\n"
         "0x004014b0 in _mainCRTStartup\n"
         "#0  mainCRTStartup (0x004014b0)\n"
         "total 285 A 1\nFinished. Return code 1\n"},
        {"commands out of place",
         {"loop.exe"},
         "",
         "continue\nwhere\nbreak nowhere\nfly\nrun\nrun\nbreak 400\nprint nothing\n"
         "delete 7\nquit\n",
         "The program is not being run.\n"
         "The program is not stopped.\n"
         "Not a place in the source: \"nowhere\" (FILE:LINE or LINE)\n"
         "Unknown command \"fly\"\n"
         "loop.c:13\t    int total = 0;\n"
         "The program is already running.\n"
         "Breakpoint 1 at loop.c:21\n"
         "No symbol \"nothing\" in current context.\n"
         "No breakpoint number 7.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(directory.file("input.txt"), c.input);
        std::vector<std::string> arguments = c.arguments;
        arguments[0] = ProgramPath(arguments[0]);
        const BatchRun result = run(arguments, c.commands);
        EXPECT_EQ(result.output, c.expected);
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST_F(BatchDebugger, InterruptBreaksIntoARunningProgram) {
    auto process = start({ProgramPath("dllcall.exe"), "100000"}, "run\ncontinue\nwhere\nkill\n");
    ASSERT_TRUE(process);
    // The program sleeps for a long time; Ctrl+C breaks in wherever it is.
    for (int i = 0;
         i < 100 && ReadFile(directory.file("output")).find("dllcall.c:17") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(process->pid(), SIGINT);
    ASSERT_TRUE(process->wait(60000));
    const std::string output = ReadFile(directory.file("output"));
    const std::size_t address = output.find("(0x7c");
    ASSERT_NE(address, std::string::npos) << output;
    EXPECT_EQ(output.substr(0, address) + output.substr(address + 12),
              "dllcall.c:17\t    int values[3] = {3, 1, 2};\n"
              "dllcall.c:24\t        Sleep(atoi(argv[1]));\n"
              "#0  Sleep \n#1  main at dllcall.c:24\n"
              "start\nsorted 1 2 3\n");
}

TEST_F(BatchDebugger, AttachesToAProgramRunningInWinrun) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    auto winrun = platform::Process::start(
        {RootProgram("winrun"), ProgramPath("dllcall.exe"), "100000"}, options);
    ASSERT_TRUE(winrun);
    // A failed check must not leave the program sleeping.
    const struct Ender {
        platform::Process& process;
        ~Ender() {
            if (!process.hasEnded())
                process.kill();
        }
    } ender{*winrun};
    const auto listening = [&] {
        return std::ranges::any_of(platform::debugapi::AttachableProcesses(), [&](const auto& p) {
            return p.id == winrun->pid() && p.commandLine.ends_with("dllcall.exe 100000");
        });
    };
    for (int i = 0; i < 200 && !listening(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(listening()) << "winrun lists itself for debuggers";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // into main, usually its Sleep
    const std::string id = std::to_string(winrun->pid());
    const BatchRun result = run({"any.exe"}, "attach x\nattach " + id + "\nattach " + id +
                                                 "\ninterrupt\nwhere\nkill\n");
    EXPECT_TRUE(result.output.starts_with("Not a process id: \"x\"\n"
                                          "Attached to process " +
                                          id +
                                          "\n"
                                          "The program is already running.\n"
                                          "dllcall.c:"))
        << result.output;
    EXPECT_NE(result.output.find("main at dllcall.c:"), std::string::npos)
        << "the stop is in the program's main or below it: " << result.output;
    EXPECT_TRUE(winrun->wait(10000)) << "kill ends the program";
}

TEST_F(BatchDebugger, UsageWithoutAProgram) {
    const BatchRun result = run({}, "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.output.starts_with("usage: scrib --debug PROGRAM.exe")) << result.output;
}

} // namespace
} // namespace scrib::dbg
