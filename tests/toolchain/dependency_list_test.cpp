/*
 * Checks that a make-style rule is split into its prerequisite names, undoing line continuations
 * (LF or CRLF) and escapes, and that a dependency list becomes full paths, one per CRLF-ended
 * line, without the source itself.
 */
#include "toolchain/mox/dependency_list.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(MakeRule, PrerequisitesAcrossContinuationsAndEscapes) {
    EXPECT_EQ(toolchain::ParseMakeRule("main.o: main.c util.h \\\n  sub/other\\ file.h\n"),
              (Words{"main.c", "util.h", "sub/other file.h"}));
    EXPECT_EQ(toolchain::ParseMakeRule("x.o: x.c \\\r\n a$$b.h"), (Words{"x.c", "a$b.h"}));
    EXPECT_EQ(toolchain::ParseMakeRule("x.o:\n"), Words{});
    // A backslash is dropped only before a space or #, $$ becomes $, and everything else,
    // including a lone backslash, stays.
    EXPECT_EQ(toolchain::ParseMakeRule("s.o: w\\ d/s.c w\\ d/h\\ \\#1;%:$$x*[a]\\b.h\n"),
              (Words{"w d/s.c", "w d/h #1;%:$x*[a]\\b.h"}));
}

TEST(DependencyFile, FullPathsWithoutTheSourceOnePerLine) {
    const std::string text = toolchain::DependencyFileText(
        {"src/main.c", "src/util.h", "/abs/inc/defs.h", "src/../common.h"}, "src/main.c", "/work");
    EXPECT_EQ(text, "/work/src/util.h\r\n/abs/inc/defs.h\r\n/work/common.h\r\n");
}

} // namespace
