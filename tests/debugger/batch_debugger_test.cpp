// scrib --debug as scripts use it: a table of small programs, each with the
// commands given and everything printed (the debugger's stops and values and
// the program's own output, which share standard output).
#include "base/format.h"
#include "platform/debugapi/runtime_directory.h"
#include "platform/process.h"
#include "tests/debugger/debugger_programs.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

namespace scrib::dbg {
namespace {

using testing::ProgramPath;
using testing::RootProgram;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Holds what one debugger run left behind: standard output and standard error merged in the order
// written, and the exit code. If the process could not be started, the output stays empty and the
// exit code stays -1.
struct BatchRun {
    std::string output;
    int exitCode = -1;
};

// Each run in a test reuses one temporary directory and the same file names: "commands" for the
// debugger's input, "output" for everything it prints, and "input.txt" for the debugged program.
// Each run therefore overwrites what the previous run left there.
class BatchDebugger : public ::testing::Test {
protected:
    // Runs `scrib --debug PROGRAM ARGUMENTS` with the commands as its input; the
    // program's directory is the current one.
    std::unique_ptr<platform::Process> start(const std::vector<std::string>& arguments,
                                             const std::string& commands) {
        // The whole script is on disk before the process starts, and the debugger reads it as its
        // standard input. No command can arrive late or be lost while the debugger is busy.
        WriteFile(directory.file("commands"), commands);
        platform::ProcessOptions options;
        options.workingDirectory = directory.path().string();
        options.input = platform::StreamSpec::file(directory.file("commands"));
        options.output = platform::StreamSpec::file(directory.file("output"));
        // Error text lands in the same file as normal output, so expected strings include messages
        // such as winrun's stop report in their true place.
        options.errorToOutput = true;
        // The first caller argument is the program to debug, made absolute by ProgramPath. An
        // empty list runs the debugger with no program, which the usage test relies on.
        std::vector<std::string> argv = {RootProgram("scrib"), "--debug"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return platform::Process::start(argv, options);
    }
    BatchRun run(const std::vector<std::string>& arguments, const std::string& commands) {
        // If start fails, EXPECT_TRUE records the failure and the caller still gets a BatchRun,
        // with empty output and exit code -1, so the test goes on without dereferencing a null
        // process.
        auto process = start(arguments, commands);
        EXPECT_TRUE(process);
        BatchRun result;
        if (!process)
            return result;
        // The wait is bounded. If the script leaves the debugger waiting for more input, the test
        // fails with this message instead of hanging.
        EXPECT_TRUE(process->wait(60000)) << "scrib --debug did not end";
        result.exitCode = process->exitCode();
        // The output file is read only after the process has ended, so it holds everything the
        // debugger wrote.
        result.output = ReadFile(directory.file("output"));
        return result;
    }

    testing_support::TempDir directory;
};

// argv lies on the heap, where the program's path and arguments move it.
std::string withoutHeapAddresses(const std::string& output) {
    // Only the digits after "char * argv" are replaced; the group keeps the prefix. "char * argv
    // 0x3e2a10" becomes "char * argv 0x...", the form the expected strings use. All other
    // addresses in the output are compared exactly.
    static const std::regex argv("(char \\* argv) 0x[0-9a-f]+");
    return std::regex_replace(output, argv, "$1 0x...");
}

// Concatenates `times` copies of `text`; zero or a negative count gives an empty string.
std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Every case starts a new debugger process, so breakpoints and state never carry over between
// cases. The debugger itself must exit with 0 in every case, even when the debugged program
// returns 1, 3 or dies of an access violation. The program's own result shows only as the
// "Finished. Return code" line.
TEST_F(BatchDebugger, ProgramsStopWhereTheyShould) {
    // Printed at each stop on loop.c:17 as file:line, a tab, then the source line. Several cases
    // repeat it once per stop.
    const std::string loopLine = "loop.c:17\t        total += square(i);\n";
    // Worked example from the first case. The breakpoint stops first with i = 0. Nine continues
    // give nine more stops, the last with i = 9, where total = 0+1+4+9+16+25+36+49+64 = 204. After
    // delete 1 the program runs to its end and prints total 285, which adds 81.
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
             "#0  square at loop.c:6\n"
             "           int n 0\n"
             "#1  main at loop.c:17\n"
             "           int argc 1\n"
             "      * char * argv 0x...\n" +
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
         "#0  factorial at recursion.c:10\n"
         "           int n 5\n"
         "#1  main at recursion.c:15\n"
         "        (void)\n"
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
         // Below a call-back: the DLL, then its caller found on the stack.
         "#0  compare at dllcall.c:11\n"
         "        void * a void * 0x22ff4c\n"
         "        void * b void * 0x22ff50\n"
         "#1  KERNEL32.dll (0x7c801030)\n"
         "#2  main at dllcall.c:21\n"
         "           int argc 1\n"
         "      * char * argv 0x...\n"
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
         "           int argc 2\n"
         "      * char * argv 0x...\n"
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
         "#0  twice at util.c:9\n"
         "           int n 21\n"
         "#1  main at main.c:9\n"
         "        (void)\n"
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
         "value = 22.0\n"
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
         "Symbol 'nothing' not found\n"
         "No breakpoint number 7.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for every case, empty when the case has no input. Only "run < input.txt" reads
        // it, and a case never sees an earlier case's input.
        WriteFile(directory.file("input.txt"), c.input);
        std::vector<std::string> arguments = c.arguments;
        // Only the program name becomes a full path. The other arguments pass as given, so "two
        // words" stays one argument and the realign case prints argc = 3.
        arguments[0] = ProgramPath(arguments[0]);
        const BatchRun result = run(arguments, c.commands);
        // Only the actual output is filtered; the expected strings already hold "0x..." after
        // argv.
        EXPECT_EQ(withoutHeapAddresses(result.output), c.expected);
        EXPECT_EQ(result.exitCode, 0);
    }
}

// values.c stopped before its printf calls: each expression's text, and the
// values the program prints itself printed the same by the debugger.
TEST_F(BatchDebugger, ValuesByType) {
    const struct {
        const char* expression;
        const char* expected; // the whole output of print
    } cases[] = {
        {"list->next->value", "list->next->value = 2"},
        {"table[i-2]", "table[i-2] = 784"},
        {"box.corner[1].y", "box.corner[1].y = 4"},
        {"f.level", "f.level = -3"},
        {"f.mode", "f.mode = 5"},
        {"letter", "letter = 65 'A'"},
        {"(int)scale * 4", "(int)scale * 4 = 8"},
        {"1+2*3", "1+2*3 = 7"},
        {"(1+2)*3 - 10/4", "(1+2)*3 - 10/4 = 7"},
        {"high", "high = 200 '\\310'"},
        {"w.bytes[2]", "w.bytes[2] = 3 '\\03'"},
        {"c", "enum 'color' c = BLUE"},
        {"box.color", "enum 'color' box.color = GREEN"},
        {"(enum color)0", "enum 'color' (enum color)0 = RED"},
        {"scale", "scale = 2.25"},
        {"big", "big = 1e+20"},
        {"negative", "negative = -2.5"},
        {"ratio", "ratio = 0.5"},
        {"ratio * 3", "ratio * 3 = 1.5"},
        {"(double)7 / 2", "(double)7 / 2 = 3.5"},
        {"greeting", "greeting = 0x404048 \"tab\\there\\07\""},
        {"greeting[3]", "greeting[3] = 9 '\\t'"},
        {"*(greeting + 1)", "*(greeting + 1) = 97 'a'"},
        {"box.name", "char[8] box.name = [0..3] = \"box\""},
        {"*list->next->next", "node  *list->next->next = { value: 3\nnext: NULL\n }"},
        {"list", "* node  list = { value: 1\nnext: { ... } 0x22ff18\n }"},
        {"&first", "* node  &first = { value: 1\nnext: { ... } 0x22ff18\n }"},
        {"&table[2] - &table[0]", "&table[2] - &table[0] = 2"},
        {"*&table[5]", "*&table[5] = 25"},
        {"w", "word  w = { whole: 67305985\nbytes: [0..4] = \"\\01\\02\\03\\04\"\n }"},
        {"f", "flags  f = { ready: 1\nlevel: -3\nmode: 5\n }"},
        {"box.corner", "point[2] box.corner = { x: 1\ny: 2\n } { x: 3\ny: 4\n }"},
        {"table",
         "int[30] table = 0 1 4 9 16 25 36 49 64 81 100 121 144 169 196 225 256 289 324 361 ..."},
        {"nothing", "Symbol 'nothing' not found"},
        {"list->", "Incorrect expression\nlist->"},
        {"list.value", "Evaluation of list.value failed"},
        {"letter->x", "Evaluation of letter->x failed"},
        {"7/0", "Evaluation of 7/0 failed"},
        {"w.nothing", "Evaluation of w.nothing failed"},
    };
    // Every print is evaluated in main's frame, stopped at values.c:46 before its first printf.
    // The final kill ends the program before it prints anything, so the output is the debugger's
    // alone.
    std::string commands = "break values.c:46\nrun\n";
    std::string expected = "Breakpoint 1 at values.c:46\n"
                           "values.c:46\t    printf(\"native list->next->value = %d\\n\", "
                           "list->next->value);\n";
    // One print command and one expected line per case, in the same order, so a single debugger
    // run checks the whole table.
    for (const auto& c : cases) {
        commands += "print " + std::string(c.expression) + "\n";
        expected += std::string(c.expected) + "\n";
    }
    commands += "kill\n";
    const BatchRun result = run({ProgramPath("values.exe")}, commands);
    EXPECT_EQ(result.output, expected);

    // What the program prints natively, the debugger prints alike.
    const BatchRun native = run({ProgramPath("values.exe")}, commands + "run\ncontinue\n");
    std::istringstream lines(native.output);
    int compared = 0;
    for (std::string line; std::getline(lines, line);) {
        // These three are printed differently by the program and by the debugger. For example, the
        // program prints w.bytes[2] with '\x3' where the debugger writes '\03', and
        // *list->next->next as 3 where the debugger prints the whole struct.
        if (!line.starts_with("native ") || line.starts_with("native depth") ||
            line.starts_with("native w.bytes") || line.starts_with("native *list"))
            continue;
        ++compared;
        // Drops the 7-character "native " prefix and looks for the rest as a whole output line.
        // "native f.level = -3" must match a line "f.level = -3" printed by a print command.
        EXPECT_NE(native.output.find("\n" + line.substr(7) + "\n"), std::string::npos) << line;
    }
    // values.c prints 11 native lines, as the next test's expected output lists them. Skipping
    // depth, w.bytes and *list leaves 8.
    EXPECT_EQ(compared, 8) << native.output;
}

// info locals, display at every stop, x/N, and where through a recursion 20 deep.
TEST_F(BatchDebugger, LocalsDisplaysMemoryAndDeepStacks) {
    const BatchRun result = run({ProgramPath("values.exe")},
                                "break values.c:46\nrun\ninfo locals\nx/12 &w\nx/8 greeting\n"
                                "x/4 0\nx/0 w\ndisplay i * 2\ndisplay n\ndelete 1\n"
                                "break values.c:21\ncontinue\nwhere\ndelete 2\ncontinue\n");
    std::string stack;
    for (int n = 0; n <= 20; ++n)
        stack +=
            Format("#%d  depth at values.c:%d\n           int n %d\n        point  where 0x3\n", n,
                   n == 0 ? 21 : 22, n);
    // info locals prints each struct on one line with spaces where print uses newlines. x/N dumps
    // N bytes from the address with a printable column that shows '.' for other bytes. Reading at
    // 0 fails, and a count of 0 is not accepted as a memory request.
    EXPECT_EQ(result.output,
              "Breakpoint 1 at values.c:46\n"
              "values.c:46\t    printf(\"native list->next->value = %d\\n\", list->next->value);\n"
              "node  third = { value: 3 next: NULL  }\n"
              "node  second = { value: 2 next: { ... } 0x22ff20  }\n"
              "node  first = { value: 1 next: { ... } 0x22ff18  }\n"
              "* node  list = { value: 1 next: { ... } 0x22ff18  }\n"
              "word  w = { whole: 67305985 bytes: [0..4] = \"\\01\\02\\03\\04\"  }\n"
              "flags  f = { ready: 1 level: -3 mode: 5  }\n"
              "scale = 2.25\nbig = 1e+20\nnegative = -2.5\nletter = 65 'A'\n"
              "high = 200 '\\310'\nenum 'color' c = BLUE\ni = 30\n"
              " 22FF0C 01 02 03 04 01 00 00 00 18 ff 22 00             ..........\".\n"
              " 404048 74 61 62 09 68 65 72 65                         tab.here\n"
              "Cannot access memory of 0 at 0x0\n"
              "Not a memory request: \"x/0 w\" (x/COUNT ADDRESS)\n"
              "i * 2 = 60\n"
              "Symbol 'n' not found\n"
              "Breakpoint 2 at values.c:21\n"
              "values.c:21\t        return where.x;\n"
              "i * 2 = <evaluation failed>\n"
              "n = 0\n" +
                  stack +
                  "#21  main at values.c:56\n        (void)\n"
                  "native list->next->value = 2\nnative table[i-2] = 784\n"
                  "native box.corner[1].y = 4\nnative w.bytes[2] = 3 '\x3'\nnative f.level = -3\n"
                  "native f.mode = 5\nnative letter = 65 'A'\nnative (int)scale * 4 = 8\n"
                  "native 1+2*3 = 7\nnative *list->next->next = 3\nnative depth 23 200 6\n"
                  "Finished. Return code 0\n");
}

// info auto: the values on the lines around the stop and the value a call
// stepped over returned.
TEST_F(BatchDebugger, AutoValuesAndReturnedValues) {
    const BatchRun result =
        run({ProgramPath("loop.exe")},
            "break loop.c:17\nrun\ncontinue\ncontinue\nnext\ninfo auto\nkill\n");
    const std::string loopLine = "loop.c:17\t        total += square(i);\n";
    const std::string stops = "Breakpoint 1 at loop.c:17\n" + loopLine + loopLine + loopLine +
                              "loop.c:16\t    for (i = 0; i < 10; i++) {\n";
    // ASSERT rather than EXPECT, because the offsets below are counted from the end of this
    // prefix.
    ASSERT_TRUE(result.output.starts_with(stops)) << result.output;
    // The line before in the function's order is line 15: the program's path,
    // cut at 50 characters when it is longer (it depends on where the tree is).
    const std::string path = ProgramPath("loop.exe");
    // A path of 60 characters is shown as its first 50 in quotes followed by "..."; a shorter path
    // is shown whole in quotes.
    const std::string shownPath =
        path.size() > 50 ? '"' + path.substr(0, 50) + "\"..." : '"' + path + '"';
    // The name and argv[0] lines hold addresses and a path that depend on the machine, so they are
    // checked by prefix and suffix instead of equality.
    std::istringstream lines(result.output.substr(stops.size()));
    std::string name, argv;
    std::getline(lines, name);
    std::getline(lines, argv);
    EXPECT_TRUE(name.starts_with("name = 0x") && name.ends_with(" " + shownPath)) << name;
    EXPECT_TRUE(argv.starts_with("argv[0] = 0x")) << argv;
    // The +2 covers the two newlines that getline removed from the name and argv lines.
    EXPECT_EQ(result.output.substr(stops.size() + name.size() + argv.size() + 2),
              "i = 2\ntotal = 5\nsquare() returns 4 (0x4)\n");

    // The registers after square(3) returned 9 into EAX.
    const BatchRun registers =
        run({ProgramPath("loop.exe")}, "break loop.c:17\nrun\ncontinue\ncontinue\ncontinue\nnext\n"
                                       "info registers\nkill\n");
    EXPECT_NE(registers.output.find("\neax:0x9 9\n"), std::string::npos) << registers.output;
    EXPECT_NE(registers.output.find("\neip:0x40"), std::string::npos) << registers.output;
}

TEST_F(BatchDebugger, InterruptBreaksIntoARunningProgram) {
    // The program gets 100000 as its sleep time, so after "continue" it sleeps long. "where" and
    // "kill" wait in the debugger's input until the interrupt stops the program.
    auto process = start({ProgramPath("dllcall.exe"), "100000"}, "run\ncontinue\nwhere\nkill\n");
    ASSERT_TRUE(process);
    // The program sleeps for a long time; Ctrl+C breaks in wherever it is.
    for (int i = 0;
         i < 100 && ReadFile(directory.file("output")).find("dllcall.c:17") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The first loop polls for the first stop for at most 100 times 50 ms. This extra half second
    // lets "continue" reach the Sleep call before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(process->pid(), SIGINT);
    ASSERT_TRUE(process->wait(60000));
    const std::string output = ReadFile(directory.file("output"));
    const std::size_t address = output.find("(0x7c");
    ASSERT_NE(address, std::string::npos) << output;
    // The address of Sleep's frame varies, so the 12 characters "(0x" + 8 hex digits + ")" are cut
    // from where "(0x7c" begins. That turns "#0  Sleep (0x7c802446)\n" into "#0  Sleep \n".
    EXPECT_EQ(withoutHeapAddresses(output.substr(0, address) + output.substr(address + 12)),
              "dllcall.c:17\t    int values[3] = {3, 1, 2};\n"
              "dllcall.c:24\t        Sleep(atoi(argv[1]));\n"
              "#0  Sleep \n#1  main at dllcall.c:24\n"
              "           int argc 2\n"
              "      * char * argv 0x...\n"
              "start\nsorted 1 2 3\n");
}

TEST_F(BatchDebugger, AttachesToAProgramRunningInWinrun) {
    platform::ProcessOptions options;
    // winrun's own output is discarded; only the attaching debugger's output is checked.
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
    // True once the attachable process list has an entry with winrun's pid and a command line
    // ending in "dllcall.exe 100000".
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
    // The program argument is never run. "attach x" is rejected, the first numeric attach
    // succeeds, and the second reports that the program is already running. "interrupt" then stops
    // it so that "where" has a stack.
    const BatchRun result = run({"any.exe"}, "attach x\nattach " + id + "\nattach " + id +
                                                 "\ninterrupt\nwhere\nkill\n");
    // Only the start of the stop line is fixed; where the program stopped depends on timing.
    EXPECT_TRUE(result.output.starts_with("Not a process id: \"x\"\n"
                                          "Attached to process " +
                                          id +
                                          "\n"
                                          "The program is already running.\n"
                                          "dllcall.c:"))
        << result.output;
    EXPECT_NE(result.output.find("main at dllcall.c:"), std::string::npos)
        << "the stop is in the program's main or below it: " << result.output;
    // "kill" in the debugger must end the attached program, so Ender finds it already ended.
    EXPECT_TRUE(winrun->wait(10000)) << "kill ends the program";
}

TEST_F(BatchDebugger, UsageWithoutAProgram) {
    // No program and no commands: the debugger prints its usage and exits with 2.
    const BatchRun result = run({}, "");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.output.starts_with("usage: scrib --debug PROGRAM.exe")) << result.output;
}

} // namespace
} // namespace scrib::dbg
