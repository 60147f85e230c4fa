/*
 * Checks how build output becomes the build list. Single compiler or Eiffel output lines are
 * parsed into a Diagnostic holding a file, a line number and a message, or into nothing for lines
 * that name no place. Long lines are wrapped into pieces for a narrow list, and the original line
 * can be rebuilt from any piece. A diagnostics file is read into lines, with a size limit, and
 * ShowDiagnostics puts those lines plus a summary line into a RecordingOutput.
 */
#include "project/build/diagnostic_parser.h"
#include "project/build/diagnostics_file.h"
#include "project/build/line_wrap.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using DiagnosticsTest = ProjectTest;

TEST_F(DiagnosticsTest, CompilerFormats) {
    struct Case {
        std::string line;
        std::optional<Diagnostic> expected;
    };
    // Relative names in the "a.c: 7:" form are joined to this directory. The "a.c(12)" form keeps
    // the name as written.
    const std::string here = Work();
    const Case cases[] = {
        {"Error /src/a.c: 23 undeclared identifier 'x'",
         Diagnostic{"/src/a.c", 23, "[23]:undeclared identifier 'x'"}},
        {"a.c(12) : error C2065: 'x' : undeclared",
         Diagnostic{"a.c", 12, "error 'x' : undeclared"}},
        {"Warning a.c: 0 text", std::nullopt},
        {"Warning a.c: 7: unused x", Diagnostic{here + "/a.c", 7, "[7]:unused x"}},
        {"Warning W8004 /src/b.c 41: 'y' is assigned a value that is never used",
         Diagnostic{"/src/b.c", 41, "[41]:'y' is assigned a value that is never used"}},
        {"cpp /src/c.h: 3 missing #endif", Diagnostic{"/src/c.h", 3, "[3]:missing #endif"}},
        {"Error /src/a.c: 1234567 too many digits",
         Diagnostic{"/src/a.c", 12345, "[12345]:67 too many digits"}},
        {"/src/main.c(7) : warning W1: unused", Diagnostic{"/src/main.c", 7, "warning unused"}},
        {"main.c(7) : note: see above", std::nullopt},
        {"main.c(x) : error E1: bad", std::nullopt},
        {"error: no file here", std::nullopt},
        {"Errors: 3", std::nullopt},
        {"make: *** [Makefile:8: a.obj] Error 1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCompilerDiagnostic(c.line), c.expected) << c.line;
}

// An Eiffel line reads "Line N ... (file)" in any letter case and with any blank after the word. A
// "./" file is resolved against Work(), and the whole line is kept as the message. ParseDiagnostic
// uses the Eiffel parser when its flag is true, so a compiler line fails there.
TEST_F(DiagnosticsTest, EiffelLineFormat) {
    EXPECT_EQ(ParseEiffelDiagnostic("Line 12 column 3 in HELLO (./hello.e) :"),
              (Diagnostic{Work() + "/hello.e", 12, "Line 12 column 3 in HELLO (./hello.e) :"}));
    EXPECT_EQ(ParseEiffelDiagnostic("line\t4 (/x/y.e)")->fileName, "/x/y.e");
    EXPECT_FALSE(ParseEiffelDiagnostic("Line x (a.e)").has_value());
    EXPECT_FALSE(ParseEiffelDiagnostic("Line 4 no file").has_value());
    EXPECT_FALSE(ParseDiagnostic("Error /a.c: 3 x", true).has_value());
    EXPECT_TRUE(ParseDiagnostic("Error /a.c: 3 x", false).has_value());
}

// Each piece fits the predicate, every piece after the first starts with " + ", and
// RebuildWrappedLine gives back the original line from any piece index.
TEST(LineWrapTest, BreaksAtBlanksNearTheEdgeAndRebuilds) {
    const auto fits40 = [](std::string_view text) { return text.size() <= 40; };
    const std::string line =
        "Error /home/user/project/src/main.c: 120 undeclared identifier 'counter' (first use)";
    const std::vector<std::string> entries = WrapLine(line, fits40);
    ASSERT_GE(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_LE(entries[i].size(), 40u) << entries[i];
        EXPECT_EQ(entries[i].starts_with(" + "), i > 0) << entries[i];
    }
    // The break falls at the last blank that keeps the first piece within 40 characters. That
    // piece ends after "120", exactly 40 characters.
    EXPECT_EQ(entries[0], "Error /home/user/project/src/main.c: 120");
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(RebuildWrappedLine(entries, i), line) << "entry " << i;

    // With no blank to break at, the first piece is cut at exactly 40 characters.
    const std::string noBlank(100, 'x');
    const auto pieces = WrapLine(noBlank, fits40);
    EXPECT_EQ(pieces[0], std::string(40, 'x')) << "no blank near the edge: break at the edge";
    EXPECT_EQ(RebuildWrappedLine(pieces, pieces.size() - 1), noBlank);

    const auto narrow = [](std::string_view text) { return text.size() <= 20; };
    EXPECT_EQ(WrapLine(noBlank, narrow), std::vector<std::string>{noBlank})
        << "a list narrower than 30 characters keeps the line whole";
}

TEST_F(DiagnosticsTest, DiagnosticsFileBecomesTheBuildList) {
    const std::string file = WorkFile("demo.err");
    // The lines mix \r\n and \n endings, and the last line has no ending.
    testing_support::WriteFile(file, "Error /s/a.c: 3 bad\r\nWarning /s/a.c: 5 odd\nlast line");
    RecordingOutput output;
    output.entries = {"old"};
    // The old entry is replaced. 2500 in the run info is shown as "2.5 sec" in the summary line,
    // after the return code, and the last entry is selected.
    ShowDiagnostics(ReadDiagnosticsFile(file, "/nowhere"), {"/x/demo.exe", 2, 2500}, output);
    EXPECT_EQ(output.entries,
              (std::vector<std::string>{"Error /s/a.c: 3 bad", "Warning /s/a.c: 5 odd", "last line",
                                        "Compilation + link time:2.5 sec, Return code: 2"}));
    EXPECT_TRUE(output.selectedLast);

    // An empty file with return code 0 gives a single success line with the program's bare file
    // name and the time.
    testing_support::WriteFile(file, "");
    ShowDiagnostics(ReadDiagnosticsFile("demo.err", Work()), {"/x/demo.exe", 0, 2500}, output);
    EXPECT_EQ(output.entries, std::vector<std::string>{"demo.exe built sucessfully. (2.5 sec)."});

    // A missing file becomes a single list entry, not a dialog.
    ShowDiagnostics(ReadDiagnosticsFile("gone.err", Work()), {}, output);
    EXPECT_EQ(output.entries, std::vector<std::string>{"Diagnostics file gone.err doesn't exist"});
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(DiagnosticsTest, OversizeFilesKeepWhatWasRead) {
    const std::string file = WorkFile("big.err");
    std::string text;
    // 100-character lines are added until the text reaches at least 40000 characters, well past
    // the limit.
    while (text.size() < 40000)
        text += std::string(99, 'a') + '\n';
    testing_support::WriteFile(file, text);
    const DiagnosticsText read = ReadDiagnosticsFile(file, Work());
    EXPECT_EQ(read.status, DiagnosticsText::Status::TooBig);
    std::size_t characters = 0;
    // Each line counts one extra character for the newline that ended it.
    for (const std::string& line : read.lines)
        characters += line.size() + 1;
    EXPECT_EQ(characters, kDiagnosticsLimit) << "the first 32,700 characters";

    RecordingOutput output;
    // A file that is too big raises one error naming the file, but the summary line is still
    // appended.
    ShowDiagnostics(read, {"demo.exe", 0, 1000}, output);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Message file " + file + " too big"});
    EXPECT_EQ(output.entries.back(), "Compilation + link time:1.0 sec, Return code: 0");

    // A single 1500-character line also makes the file too big. Only two lines are kept, and the
    // first is "short".
    testing_support::WriteFile(file, "short\n" + std::string(1500, 'b') + "\nnever\n");
    const DiagnosticsText longLine = ReadDiagnosticsFile(file, Work());
    EXPECT_EQ(longLine.status, DiagnosticsText::Status::TooBig);
    EXPECT_EQ(longLine.lines.size(), 2u);
    EXPECT_EQ(longLine.lines[0], "short");
}

} // namespace
} // namespace scrib
