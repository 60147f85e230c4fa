#include "frame/recently_closed.h"
#include "frame/startup/command_line.h"
#include "frame/statistics.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace scrib {
namespace {

TEST(CommandLine, OptionsSwitchStartUpFeaturesOff) {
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
    const StartupRequest attach = ParseCommandLine({"-p77", "/e9"});
    EXPECT_EQ(attach.attachProcessId, 77);
    EXPECT_EQ(attach.attachEvent, 9);
}

TEST(CommandLine, WildcardsOpenEveryMatchOnceAndTheRestGoesToAnExecutable) {
    testing_support::TempDir dir;
    for (const char* name : {"b.c", "a.c", "notes.txt", "prog.EXE"})
        testing_support::WriteFile(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("dir.c"));
    const std::string pattern = dir.file("*.c");

    const OpenPlan plan =
        PlanFileArguments({pattern, dir.file("a.c"), dir.file("nothing*.c"), dir.file("missing.c"),
                           dir.file("prog.EXE"), "one", "two words"});
    EXPECT_EQ(plan.files, (std::vector<std::string>{dir.file("a.c"), dir.file("b.c")}));
    EXPECT_EQ(plan.unmatched,
              (std::vector<std::string>{dir.file("nothing*.c"), dir.file("missing.c")}));
    ASSERT_TRUE(plan.debug);
    EXPECT_EQ(plan.debug->executable, dir.file("prog.EXE"));
    EXPECT_EQ(plan.debug->arguments, (std::vector<std::string>{"one", "two words"}));
}

TEST(RecentlyClosed, NewestFirstTenAtMostEachOnce) {
    RecentlyClosed list;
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
    EXPECT_EQ(RecentlyClosed::menuText("/home/someone/projects/compiler/src/parser.c"),
              "/.../parser.c");
}

TEST(Statistics, ColumnsFollowTheLongestNameAndTotalsAddUp) {
    const auto rows = StatisticsRows({{"/a/main.c", true, 120, 3000}, {"x.h", false, 5, 60}});
    EXPECT_EQ(rows, (std::vector<std::string>{"     Name  Lines Size", "/a/main.c*   120 3000",
                                              "      x.h      5 60", "",
                                              "2 files, 125 lines, 3060 bytes"}));
}

} // namespace
} // namespace scrib
