/*
 * Tests starting programs from one command line split by quote rules, with no shell involved. It
 * checks exit codes, failure to start, redirecting input and output to files or pipes, merging
 * errors into output, working directory and added environment, and waiting with a time limit and
 * killing. RunProcess starts a program and waits for its exit code. Process::start returns a
 * handle for pipes, wait and kill, or null with a reason.
 */
#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Process, ExitCodesPassThrough) {
    EXPECT_EQ(RunProcess("true"), 0);
    EXPECT_EQ(RunProcess("false"), 1);
    EXPECT_EQ(RunProcess(R"(sh -c "exit 199")"), 199);
}

// A missing path and an unknown bare name both give kCannotStart. start then returns null and
// names the program in `why`.
TEST(Process, CannotStartGivesMinusOne) {
    EXPECT_EQ(RunProcess("/nonexistent/program.exe"), Process::kCannotStart);
    EXPECT_EQ(RunProcess("no-such-program-anywhere"), Process::kCannotStart);
    std::string why;
    EXPECT_EQ(Process::start("no-such-program-anywhere", {}, &why), nullptr);
    EXPECT_NE(why.find("no-such-program-anywhere"), std::string::npos);
}

TEST(Process, ArgumentsReachTheProgramUnchangedAndNoShellSeesThem) {
    TempDir dir;
    ProcessOptions options;
    options.output = StreamSpec::file(dir.file("out.txt"));
    // A shell would expand $HOME and run the second command.
    EXPECT_EQ(RunProcess(R"(printf "%s|" "a b" $HOME ";" "x\"y" "`id`")", options), 0);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), R"(a b|$HOME|;|x"y|`id`|)");
}

TEST(Process, RedirectsToFilesAndAppends) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "hello\n");
    ProcessOptions options;
    options.input = StreamSpec::file(dir.file("in.txt"));
    options.output = StreamSpec::file(dir.file("out.txt"));
    ASSERT_EQ(RunProcess("cat", options), 0);
    // The plain file spec replaced the output and the append spec adds to it, leaving two copies.
    options.output = StreamSpec::appendFile(dir.file("out.txt"));
    ASSERT_EQ(RunProcess("cat", options), 0);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "hello\nhello\n");

    ProcessOptions errors;
    errors.output = StreamSpec::file(dir.file("both.txt"));
    // Errors go to the same file as output, in the order written.
    errors.errorToOutput = true;
    ASSERT_EQ(RunProcess(R"(sh -c "echo out; echo err >&2")", errors), 0);
    EXPECT_EQ(ReadFile(dir.file("both.txt")), "out\nerr\n");
}

TEST(Process, WorkingDirectoryAndEnvironment) {
    TempDir dir;
    ProcessOptions options;
    options.workingDirectory = dir.path().string();
    options.environment = {{"SCRIB_TEST_VALUE", "42"}};
    options.output = StreamSpec::file(dir.file("out.txt"));
    // The working directory is compared in canonical form, and the added variable reaches the
    // child.
    ASSERT_EQ(RunProcess(R"(sh -c "pwd; echo $SCRIB_TEST_VALUE")", options), 0);
    EXPECT_EQ(ReadFile(dir.file("out.txt")),
              std::filesystem::canonical(dir.path()).string() + "\n42\n");
}

TEST(Process, PipesBothWays) {
    ProcessOptions options;
    options.input = StreamSpec::pipe();
    options.output = StreamSpec::pipe();
    auto process = Process::start("tr a-z A-Z", options);
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(::write(process->inputFd(), "scrib\n", 6), 6);
    // tr only finishes once its input is closed. Without this the read loop below would never
    // reach end of file.
    process->closeInput();
    char buffer[16] = {};
    std::string text;
    ssize_t n;
    while ((n = ::read(process->outputFd(), buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(text, "SCRIB\n");
    EXPECT_TRUE(process->wait());
    EXPECT_EQ(process->exitCode(), 0);
}

TEST(Process, WaitWithTimeLimitAndKill) {
    auto process = Process::start("sleep 30");
    ASSERT_NE(process, nullptr);
    // wait(50) is false while sleep runs. After kill, death by signal 9 is reported as 128 + 9.
    EXPECT_FALSE(process->wait(50));
    process->kill();
    EXPECT_TRUE(process->wait(5000));
    EXPECT_EQ(process->exitCode(), 128 + 9);
}

} // namespace
} // namespace platform
