/*
 * Tests start-up logic that runs without windows. ParseCommandLine turns option words into a
 * StartupRequest and PlanFileArguments sorts file arguments into files to open, names that match
 * nothing and an optional program to debug. RecentlyClosed keeps a bounded list of file names,
 * most recent first, and StatisticsRows lays out the statistics table. The last test runs the
 * built program through a shell with the display variables removed to check that --help and
 * --version answer without a display.
 */
#include "frame/recently_closed.h"
#include "frame/startup/command_line.h"
#include "frame/startup/program_information.h"
#include "frame/statistics.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace scrib {
namespace {

TEST(CommandLine, OptionsSwitchStartUpFeaturesOff) {
    // Each row gives the arguments and the expected flags. "/w" turns off the banner, restoring
    // and saving; "-n" turns off only saving; "/F" turns off restoring and start-up features; "/d"
    // and "/e" followed by digits turn off the features. Paths and unknown words are passed
    // through as files.
    struct Case {
        std::vector<std::string> arguments;
        bool banner, restore, save, features;
        std::vector<std::string> files;
    } cases[] = {
        {{}, true, true, true, true, {}},
        {{"/w"}, false, false, false, true, {}},
        {{"-n", "a.c"}, true, true, false, true, {"a.c"}},
        {{"/F"}, true, false, true, false, {}},
        {{"/d1234", "/e56"}, true, true, true, false, {}},
        // Paths are not options, even when they start with '/'.
        {{"/work/a.c", "/x", "-w2"}, true, true, true, true, {"/work/a.c", "/x", "-w2"}},
    };
    for (const auto& c : cases) {
        const StartupRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.showBanner, c.banner);
        EXPECT_EQ(request.restoreSession, c.restore);
        EXPECT_EQ(request.saveSettingsAtExit, c.save);
        EXPECT_EQ(request.startupFeatures, c.features);
        EXPECT_EQ(request.fileArguments, c.files);
    }
    // The number is written straight after the option letter: "-p77" gives process 77 and "/e9"
    // gives event 9.
    const StartupRequest attach = ParseCommandLine({"-p77", "/e9"});
    EXPECT_EQ(attach.attachProcessId, 77);
    EXPECT_EQ(attach.attachEvent, 9);
}

TEST(CommandLine, WildcardsOpenEveryMatchOnceAndTheRestGoesToAnExecutable) {
    testing_support::TempDir dir;
    for (const char* name : {"b.c", "a.c", "notes.txt", "prog.EXE"})
        testing_support::WriteFile(dir.file(name), "x");
    // A directory named dir.c matches "*.c", but plan.files below lists only a.c and b.c, so
    // directories are not opened.
    std::filesystem::create_directory(dir.file("dir.c"));
    const std::string pattern = dir.file("*.c");

    const OpenPlan plan =
        PlanFileArguments({pattern, dir.file("a.c"), dir.file("nothing*.c"), dir.file("missing.c"),
                           dir.file("prog.EXE"), "one", "two words"});
    // a.c appears once although both the pattern and an explicit argument name it, and it comes
    // before b.c although b.c was written first.
    EXPECT_EQ(plan.files, (std::vector<std::string>{dir.file("a.c"), dir.file("b.c")}));
    // A pattern with no match and a plain name that does not exist are both kept exactly as given.
    EXPECT_EQ(plan.unmatched,
              (std::vector<std::string>{dir.file("nothing*.c"), dir.file("missing.c")}));
    // prog.EXE becomes the program to debug, and every argument after it is passed to that program
    // unchanged, including the one with a space.
    ASSERT_TRUE(plan.debug);
    EXPECT_EQ(plan.debug->executable, dir.file("prog.EXE"));
    EXPECT_EQ(plan.debug->arguments, (std::vector<std::string>{"one", "two words"}));
}

TEST(RecentlyClosed, NewestFirstTenAtMostEachOnce) {
    RecentlyClosed list;
    // Twelve names go in, then f5 again. The repeat moves f5 to the front rather than adding a
    // second copy, and the oldest names drop out so the list never exceeds kCapacity: f5, f11, f10
    // and so on down to f2.
    for (int i = 0; i < 12; ++i)
        list.add("/src/f" + std::to_string(i) + ".c");
    list.add("/src/f5.c");
    ASSERT_EQ(list.names().size(), RecentlyClosed::kCapacity);
    EXPECT_EQ(list.names().front(), "/src/f5.c");
    EXPECT_EQ(list.names()[1], "/src/f11.c");
    EXPECT_EQ(list.names().back(), "/src/f2.c");
    list.remove("/src/f5.c");
    EXPECT_EQ(list.names().front(), "/src/f11.c");

    EXPECT_EQ(RecentlyClosed::menuText("/src/main.c"), "/src/main.c");
    // A long path keeps its leading '/' and its file name, with "/.../" in between; a short path
    // is shown whole.
    EXPECT_EQ(RecentlyClosed::menuText("/home/someone/projects/compiler/src/parser.c"),
              "/.../parser.c");
}

TEST(Statistics, ColumnsFollowTheLongestNameAndTotalsAddUp) {
    // The name column is right-aligned to the longest name, "/a/main.c", which is 9 characters
    // wide, and true adds '*' after the name. The totals are 120 + 5 = 125 lines and 3000 + 60 =
    // 3060 bytes over 2 files.
    const auto rows = StatisticsRows({{"/a/main.c", true, 120, 3000}, {"x.h", false, 5, 60}});
    EXPECT_EQ(rows, (std::vector<std::string>{"     Name  Lines Size", "/a/main.c*   120 3000",
                                              "      x.h      5 60", "",
                                              "2 files, 125 lines, 3060 bytes"}));
}

// --help and --version answer at once on standard output, without a display,
// whatever else the command line holds.
TEST(ProgramInformation, HelpAndVersionNeedNoDisplay) {
    // SCRIB_ROOT must name the build root that contains bin/scrib.
    const char* root = std::getenv("SCRIB_ROOT");
    ASSERT_NE(root, nullptr);
    const auto run = [root](const std::string& arguments) {
        // env -u removes every display variable, so a start that needed a window could not
        // succeed; timeout bounds a hang; 2>&1 catches anything written to standard error as well.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                                    "timeout 30 " +
                                    std::string(root) + "/bin/scrib " + arguments + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        // pclose returns the shell's wait status, which is 0 only if the program exited with code
        // 0.
        return std::make_pair(pclose(pipe), output);
    };
    // "a.c" after "--help" must not start an editor: the help text still comes out and the exit
    // status is 0.
    const auto [helpStatus, help] = run("--help a.c");
    EXPECT_EQ(helpStatus, 0);
    for (const char* option : {"--make", "--generate-makefile", "--project=", "--remote",
                               "--screenshots=", "/w", "/n", "/f", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
    const auto [versionStatus, version] = run("--version");
    EXPECT_EQ(versionStatus, 0);
    EXPECT_TRUE(version.starts_with("Scrib ")) << version;

    std::ostringstream out;
    // Without --help or --version nothing is printed and nullopt is returned, which lets the
    // normal start go on.
    EXPECT_EQ(PrintProgramInformation({"a.c", "/w"}, out), std::nullopt);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace scrib
