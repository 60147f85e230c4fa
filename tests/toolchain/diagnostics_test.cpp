/*
 * Feeds single lines of compiler, linker, resource compiler and f2c output through
 * TranslateDiagnostic and checks each result against a table. Each Case pairs an input line with
 * its expected translation, or with nullptr when the line must be dropped. The parameterised test
 * runs once per Case.
 */
#include "toolchain/support/diagnostics.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* line;
    const char* expected; // nullptr: the line is dropped
};

// Lets gtest show a failing case as its quoted input line rather than as the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class DiagnosticsTest : public testing::TestWithParam<Case> {};

TEST_P(DiagnosticsTest, TranslatesIntoTheBuildWindowForms) {
    const Case& c = GetParam();
    // Relative file names are resolved against /work/src. As the linker cases show, mox is put in
    // front of messages that carry no file place.
    const std::optional<std::string> translated =
        toolchain::TranslateDiagnostic(c.line, "/work/src", "mox");
    if (!c.expected) {
        // The streamed text is built only when the check fails, that is when translated holds a
        // value, so the dereference only ever sees a present value.
        EXPECT_FALSE(translated) << *translated;
        return;
    }
    ASSERT_TRUE(translated);
    EXPECT_EQ(*translated, c.expected);
}

// In the expected forms, error and fatal error become Error, and warning and note become Warning.
// The column and a trailing carriage return are removed, and a note keeps its note: prefix.
INSTANTIATE_TEST_SUITE_P(
    CrossToolMessages, DiagnosticsTest,
    testing::Values(
        // Compiler messages: relative names become full paths, the column goes.
        Case{"a.c:23:5: error: 'x' undeclared", "Error /work/src/a.c: 23 'x' undeclared"},
        Case{"../inc/b.h:7:1: warning: unused variable 'y' [-Wunused-variable]",
             "Warning /work/inc/b.h: 7 unused variable 'y' [-Wunused-variable]"},
        Case{"/abs/c.c:2:10: fatal error: nothere.h: No such file or directory",
             "Error /abs/c.c: 2 nothere.h: No such file or directory"},
        Case{"a.c:2:5: note: previous declaration of 'f'",
             "Warning /work/src/a.c: 2 note: previous declaration of 'f'"},
        Case{"a.c:12:3: error: expected ';'\r", "Error /work/src/a.c: 12 expected ';'"},
        // A file name with a colon of its own.
        Case{"odd:name.c:4:1: error: bad", "Error /work/src/odd:name.c: 4 bad"},
        // Linker and resource compiler: a place without column, after the program name.
        Case{"/tmp/m.c:1: undefined reference to `missing'",
             "Error /tmp/m.c: 1 undefined reference to `missing'"},
        Case{"i686-w64-mingw32-windres: r.rc:3: syntax error",
             "Error /work/src/r.rc: 3 syntax error"},
        Case{"/usr/bin/i686-w64-mingw32-ld: cannot find -lfoo: No such file or directory",
             "Error mox: cannot find -lfoo: No such file or directory"},
        Case{"/usr/bin/i686-w64-mingw32-ld: warning: cannot find entry symbol _x",
             "Warning mox: cannot find entry symbol _x"},
        Case{"cc1: fatal error: nofile.c: No such file or directory",
             "Error mox: nofile.c: No such file or directory"},
        // f2c's own form.
        Case{"Error on line 3 of bad.f: syntax error", "Error /work/src/bad.f: 3 syntax error"},
        Case{"Warning on line 12 of /f/x.f: local variable y never used",
             "Warning /f/x.f: 12 local variable y never used"},
        // Context lines are dropped; unknown text passes through.
        Case{"a.c: In function 'main':", nullptr}, Case{"In file included from a.c:1:", nullptr},
        Case{"                 from b.c:2:", nullptr}, Case{"compilation terminated.", nullptr},
        Case{"collect2: error: ld returned 1 exit status", nullptr},
        Case{"/usr/bin/i686-w64-mingw32-ld: /tmp/x.o: in function `main':", nullptr},
        Case{"something else entirely", "something else entirely"}));

} // namespace
