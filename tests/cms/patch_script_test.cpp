// Patch scripts applied to files, with their checksum questions, and the
// difference report.
#include "cms/diff_engine.h"
#include "cms/diff_report.h"
#include "cms/patch_script.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// ScopedUi installs ui_ for the fixture's lifetime, so questions and errors go to ui_, which
// records them; scoped_ is declared after ui_, so it is built after it and destroyed first.
class PatchTest : public testing::Test {
protected:
    std::string write(const char* name, std::string_view bytes) {
        const std::string path = dir_.file(name);
        WriteFile(path, bytes);
        return path;
    }
    // Writes old.c and new.c, makes fix.patch from them in patch form with its checksum trailer,
    // and returns the patch path.
    std::string makePatch(std::string_view oldText, std::string_view newText) {
        DiffRequest request;
        request.file1 = write("old.c", oldText);
        request.file2 = write("new.c", newText);
        request.outputFile = dir_.file("fix.patch");
        request.options = kDiffPatchScript;
        EXPECT_EQ(DiffFiles(request), kDiffDifferent);
        return request.outputFile;
    }

    testing_support::TempDir dir_;
    platform::ScriptedUi ui_;
    platform::ScopedUi scoped_{ui_};
};

TEST_F(PatchTest, PatchRebuildsTheNewFile) {
    const std::string patch = makePatch("a\nb\nc\n", "a\nB\nc\nd");
    const std::string source = dir_.file("old.c");
    EXPECT_TRUE(ApplyPatch(patch, source, dir_.file("out.c")));
    // The result gets CRLF ends, including a final one that new.c lacked, and the source file is
    // left as it was.
    EXPECT_EQ(ReadFile(dir_.file("out.c")), "a\r\nB\r\nc\r\nd\r\n");
    EXPECT_EQ(ReadFile(source), "a\nb\nc\n");
    EXPECT_TRUE(ui_.shown().empty());
    // Checksums do not depend on line ends.
    EXPECT_EQ(FileChecksum(dir_.file("out.c")), FileChecksum(dir_.file("new.c")));
    // A missing file has checksum 0.
    EXPECT_EQ(FileChecksum(dir_.file("none")), 0);
}

TEST_F(PatchTest, ModifiedSourceAsksBeforeContinuing) {
    const std::string patch = makePatch("a\nb\nc\n", "a\nB\nc\n");
    const std::string source = write("changed.c", "a\nb\nc\nextra\n");
    ui_.answerNo();
    // The source's checksum no longer matches the one in the patch, so a yes/no question comes
    // first; answering No writes nothing.
    EXPECT_FALSE(ApplyPatch(patch, source, dir_.file("out.c")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.c")));
    EXPECT_EQ(ui_.texts(platform::ScriptedUi::Kind::YesNo),
              std::vector<std::string>{"Source file CRC differs! Continue?"});

    // Going on gives a result that differs from the one promised.
    ui_.answerYes();
    EXPECT_FALSE(ApplyPatch(patch, source, dir_.file("out.c")));
    EXPECT_EQ(ReadFile(dir_.file("out.c")), "a\r\nB\r\nc\r\nextra\r\n");
    EXPECT_EQ(ui_.errors(), std::vector<std::string>{"Result CRC differs from expected!"});
}

TEST_F(PatchTest, FailuresAreReportedAndWriteNothing) {
    const std::string source = write("src.c", "a\n");
    const std::string bad = write("bad.patch", "d5 1\r\n");
    const std::string plain = write("plain.patch", "a1 1\r\nb\r\n");
    struct Case {
        std::string script, output, message;
    };
    // A missing script, an output that cannot be created, and a delete past the end of a one-line
    // source.
    const Case cases[] = {
        {dir_.file("none.patch"), dir_.file("o1"),
         "Script file " + dir_.file("none.patch") + " not found"},
        {plain, dir_.file("no/dir/o2"), "Can't open working file " + dir_.file("no/dir/o2")},
        {bad, dir_.file("o3"), "incorrect range in edit script"},
    };
    for (const Case& c : cases) {
        // Cleared each time so the errors compared are only this case's.
        ui_.clear();
        EXPECT_FALSE(ApplyPatch(c.script, source, c.output));
        EXPECT_EQ(ui_.errors(), std::vector<std::string>{c.message});
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
    // A script without checksums applies without any question.
    ui_.clear();
    // Without a trailer there is no checksum to compare, so nothing is asked.
    EXPECT_TRUE(ApplyPatch(plain, source, dir_.file("o4")));
    EXPECT_EQ(ReadFile(dir_.file("o4")), "a\r\nb\r\n");
}

// Only an "@" line where a command is due, followed by the two checksums and
// nothing else, ends a patch script; inserted text may start with "@".
TEST(PatchTrailer, IsFoundWhereACommandIsDue) {
    // commandsEnd is the byte offset where the "@" line starts: "d1 1\n" is 5 bytes, and "a0 2\n@
    // 5 7\nx\n" is 5 + 6 + 2 = 13, since "@ 5 7" is the first of the two inserted lines.
    struct Case {
        const char* script;
        std::optional<PatchTrailer> trailer;
    };
    // Not trailers: an "@" line that is inserted text, including one inside an a1 9 block that the
    // script cannot fill; a single "@" inserted line followed by "3 4" where a command is due; one
    // or three numbers; commands after the numbers; or an unknown command before them.
    const Case cases[] = {
        {"d1 1\n@\n        12         34\n", PatchTrailer{5, 12, 34}},
        {"a0 2\n@ 5 7\nx\n@\n 1 2\n", PatchTrailer{13, 1, 2}},
        {"@\n1 2", PatchTrailer{0, 1, 2}},
        {"a0 1\n@ 5 7\n", std::nullopt},
        {"a1 2\n@3\n4\n", std::nullopt},
        {"a1 1\n@\n3 4\n", std::nullopt},
        {"d1 1\n@\n3\n", std::nullopt},
        {"d1 1\n@\n3 4\nd2 1\n", std::nullopt},
        {"d1 1\n@\n3 4 5\n", std::nullopt},
        {"x1 1\n@\n3 4\n", std::nullopt},
        {"a1 9\nshort\n@\n3 4\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PatchTrailer> found = FindPatchTrailer(c.script);
        ASSERT_EQ(found.has_value(), c.trailer.has_value()) << c.script;
        if (found) {
            EXPECT_EQ(found->commandsEnd, c.trailer->commandsEnd) << c.script;
            EXPECT_EQ(found->sourceChecksum, c.trailer->sourceChecksum) << c.script;
            EXPECT_EQ(found->resultChecksum, c.trailer->resultChecksum) << c.script;
        }
    }
}

TEST_F(PatchTest, PlainScriptsInsertingAtLinesApplyWithoutChecks) {
    const std::string source = write("src.c", "1\n2\n");
    for (const std::string_view script : {"a2 1\r\n@ 5 7\r\n", "a1 2\r\n@3\r\n4\r\n"}) {
        ui_.clear();
        const std::string patch = write("plain.patch", script);
        EXPECT_TRUE(ApplyPatch(patch, source, dir_.file("out.c"))) << script;
        EXPECT_TRUE(ui_.shown().empty()) << script;
    }
    EXPECT_EQ(ReadFile(dir_.file("out.c")), "1\r\n@3\r\n4\r\n2\r\n");
}

TEST_F(PatchTest, ReportListsChangesAndAppendsToEarlierReports) {
    DiffRequest request;
    request.file1 = write("one.c", "keep\nold 1\nold 2\nkeep\n");
    request.file2 = write("two.c", "keep\nkeep\nnew\n");
    request.outputFile = dir_.file("report.txt");
    EXPECT_EQ(WriteDiffReport(request), kDiffDifferent);
    std::string report = ReadFile(request.outputFile);
    const std::string header =
        "Scrib-Diff " + request.file1 + " vs " + request.file2 + ": 2 changes. ";
    EXPECT_EQ(report.substr(0, header.size()), header);
    EXPECT_NE(
        report.find("\r\nChange 1\r\n" + request.file1 +
                    ": Erase 2 lines beginning with line 2\r\nold 1\r\nold 2\r\nChange 2\r\n" +
                    request.file2 + ": Add 1 lines beginning with line 3\r\nnew\r\n"),
        std::string::npos);

    // A second report on the same file is appended after the first, separated by 75 dashes and
    // CRLF, with no question asked.
    EXPECT_EQ(WriteDiffReport(request), kDiffDifferent);
    const std::string twice = ReadFile(request.outputFile);
    EXPECT_EQ(twice.substr(0, report.size()), report);
    EXPECT_EQ(twice.substr(report.size(), 77), std::string(75, '-') + "\r\n");
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(PatchTest, ReportAsksBeforeErasingAnotherFile) {
    DiffRequest request;
    request.file1 = write("one.c", "a\n");
    request.file2 = write("two.c", "b\n");
    request.outputFile = write("notes.txt", "my notes\n");
    // notes.txt is not a report, so overwriting it needs a yes; No leaves it untouched and fails.
    ui_.answerNo();
    EXPECT_EQ(WriteDiffReport(request), kDiffFailed);
    EXPECT_EQ(ReadFile(request.outputFile), "my notes\n");
    ui_.answerYes();
    EXPECT_EQ(WriteDiffReport(request), kDiffDifferent);
    EXPECT_EQ(ReadFile(request.outputFile).substr(0, 10), "Scrib-Diff");
}

TEST_F(PatchTest, ReportShowsAtMost200LinesOfAChange) {
    std::string many;
    for (int i = 0; i < 250; ++i)
        many += "line " + std::to_string(i) + "\n";
    DiffRequest request;
    request.file1 = write("one.c", "");
    request.file2 = write("two.c", many);
    request.outputFile = dir_.file("report.txt");
    EXPECT_EQ(WriteDiffReport(request), kDiffDifferent);
    const std::string report = ReadFile(request.outputFile);
    EXPECT_NE(
        report.find("line 199\r\nToo many changes. Only the first 200 lines will be shown\r\n"),
        std::string::npos);
    EXPECT_EQ(report.find("line 200"), std::string::npos);
    EXPECT_EQ(ui_.errors(),
              std::vector<std::string>{"Too many changes. Only the first 200 lines will be shown"});
}

} // namespace
} // namespace scrib::cms
