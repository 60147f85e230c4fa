// History moved between GNU RCS files and archives, byte for byte: every
// revision that RCS checks out is the one `cms cat` prints (as a text file, each
// LF written as CR LF), and the one RCS checks out again after import and export.
#include "base/messages.h"
#include "cms/text_file.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <random>

namespace scrib::cms {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// Runs the RCS tools and the cms binary as child processes in a temporary directory, and compares
// the files they write.
class RcsConversion : public testing::Test {
protected:
    void SetUp() override {
        // A nonzero exit from `co -V` skips the test, so machines without RCS pass. A missing
        // SCRIB_ROOT fails the test instead, because the cms binary is found only through it.
        if (platform::RunProcess("co -V", quiet()) != 0)
            GTEST_SKIP() << "GNU RCS is not installed (scripts/setup installs it)";
        const char* root = std::getenv("SCRIB_ROOT");
        ASSERT_NE(root, nullptr);
        cms_ = std::string(root) + "/bin/cms";
    }

    platform::ProcessOptions quiet() const {
        platform::ProcessOptions options;
        options.workingDirectory = dir_.path().string();
        options.output = platform::StreamSpec::null();
        options.error = platform::StreamSpec::null();
        return options;
    }

    // Returns without waiting, so several checkouts can run at once. Children started together
    // therefore need different output files.
    std::unique_ptr<platform::Process> start(const std::vector<std::string>& argv,
                                             const std::string& output = {}) {
        platform::ProcessOptions options = quiet();
        if (!output.empty())
            options.output = platform::StreamSpec::file(dir_.file(output));
        return platform::Process::start(argv, options);
    }
    // A process that never started gives -1, which differs from the 0 or 2 the tests expect.
    static int finish(const std::unique_ptr<platform::Process>& process) {
        if (!process)
            return -1;
        process->wait();
        return process->exitCode();
    }
    int run(const std::vector<std::string>& argv, const std::string& output = {}) {
        return finish(start(argv, output));
    }

    // Checks out every revision from f.c,v, the archive and its export, and
    // compares the bytes.
    void expectSameRevisions(const std::vector<std::string>& revisions,
                             const std::vector<std::string>& texts) {
        // Import and export run once. Each revision is then read from the RCS file, from the
        // archive and from the exported RCS file.
        ASSERT_EQ(run({cms_, "import-rcs", "f.c,v", "F.C"}), 0);
        ASSERT_EQ(run({cms_, "export-rcs", "F.C", "back.c,v"}), 0);
        for (std::size_t k = 0; k < revisions.size(); ++k) {
            const std::string& revision = revisions[k];
            // -ko prints keywords as they are stored, so no keyword expansion can make the two RCS
            // checkouts differ.
            const auto rcs = start({"co", "-q", "-ko", "-p", "-r" + revision, "f.c,v"}, "rcs.txt");
            const auto cms = start({cms_, "cat", "-r", revision, "F.C"}, "cms.txt");
            const auto back =
                start({"co", "-q", "-ko", "-p", "-r" + revision, "back.c,v"}, "back.txt");
            ASSERT_EQ(finish(rcs), 0);
            ASSERT_EQ(finish(cms), 0);
            ASSERT_EQ(finish(back), 0);
            const std::string expected = ReadFile(dir_.file("rcs.txt"));
            // With an empty list, the three checkouts are only compared with one another.
            if (!texts.empty()) {
                EXPECT_EQ(expected, texts[k]) << "RCS itself, " << revision;
            }
            // cms cat turns each LF into CR LF, so its output is compared with the converted RCS
            // bytes. The export must give those bytes back unchanged.
            EXPECT_EQ(ReadFile(dir_.file("cms.txt")), ToCrLf(expected)) << revision;
            EXPECT_EQ(ReadFile(dir_.file("back.txt")), expected) << revision;
        }
    }

    // -f stores a revision even when the text has not changed. Minute 105 is dated 11:45:00, so
    // the dates follow check-in order. Extra options, such as a branch, go before the file name.
    void checkIn(const std::string& content, int minute, const std::vector<std::string>& extra) {
        std::filesystem::remove(dir_.file("f.c"));
        WriteFile(dir_.file("f.c"), content);
        std::vector<std::string> argv = {
            "ci",
            "-q",
            "-f",
            "-t-made by the test",
            "-mrevision at minute " + std::to_string(minute),
            Format("-d2020-01-01 %02d:%02d:00", minute / 60 + 10, minute % 60)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back("f.c");
        ASSERT_EQ(run(argv), 0) << content;
    }

    testing_support::TempDir dir_;
    std::string cms_;
};

// The text of the next revision: some lines replaced, deleted or added, "@"
// signs, blank lines, and now and then no line end after the last line.
std::string evolve(std::mt19937& random, const std::string& text, int revision) {
    // Each old line draws a pick from 0 to 11: 0 drops the line, 1 puts an @ line before it, and 2
    // puts a blank line before it. The tail line that is always added keeps the text from being
    // empty.
    std::vector<std::string_view> old = SplitLines(text);
    std::string next;
    for (std::string_view line : old) {
        const unsigned pick = random() % 12;
        if (pick == 0)
            continue;
        if (pick == 1)
            next += "mail@host " + std::to_string(revision) + "\n";
        if (pick == 2)
            next += "\n";
        next += std::string(line) + "\n";
    }
    next += "tail of " + std::to_string(revision) + "\n";
    // Every seventh revision ends without a line end. So does the first branch revision, because
    // 1001 is 7 times 143.
    if (revision % 7 == 0)
        next.pop_back();
    return next;
}

TEST_F(RcsConversion, HundredRevisionsAndABranchSurviveImportAndExport) {
    std::mt19937 random(2024);
    std::vector<std::string> texts = {"int main(void)\n{\n    return 0;\n}\n"};
    checkIn(texts[0], 0, {});
    // -U turns off strict locking, so ci can add revisions without holding a lock.
    ASSERT_EQ(run({"rcs", "-q", "-U", "f.c,v"}), 0);
    std::vector<std::string> revisions = {"1.1"};
    for (int r = 2; r <= 100; ++r) {
        texts.push_back(evolve(random, texts.back(), r));
        checkIn(texts.back(), r, {});
        revisions.push_back("1." + std::to_string(r));
    }
    std::string branch = texts[39];
    for (int b = 1; b <= 5; ++b) {
        branch = evolve(random, branch, 1000 + b);
        checkIn(branch, 100 + b, {"-r1.40.1"});
        revisions.push_back("1.40.1." + std::to_string(b));
    }
    // The name is set after the check-ins, so cms cat of REL must then match 1.40.
    ASSERT_EQ(run({"rcs", "-q", "-nREL:1.40", "f.c,v"}), 0);

    expectSameRevisions(revisions, {});
    // Symbolic names come along.
    ASSERT_EQ(run({cms_, "cat", "-r", "REL", "F.C"}, "cms.txt"), 0);
    ASSERT_EQ(run({"co", "-q", "-ko", "-p", "-r1.40", "f.c,v"}, "rcs.txt"), 0);
    EXPECT_EQ(ReadFile(dir_.file("cms.txt")), ToCrLf(ReadFile(dir_.file("rcs.txt"))));
}

// Carriage returns are bytes of the text: CR LF inside a revision, a lone CR, a
// CR-only file, and revisions with and without a last line end, one after the
// other and on a branch.
TEST_F(RcsConversion, LineEndsOfEveryKindSurviveImportAndExport) {
    const std::vector<std::string> texts = {
        "plain\nlines\n",
        "crlf\r\ninside\r\n",
        "mixed\r\nends\nhere\r\n",
        "no last line end\r\nmixed\nand cut",
        "a\rb\rc\r",
        "lone\rcr\r\n\r\r\nblank\n",
        "",
        "@\r\n@@\n\r@",
        "last\nline\n",
        "last\nline",
    };
    std::vector<std::string> revisions;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        checkIn(texts[k], static_cast<int>(k), {});
        if (k == 0) {
            // -U needs the RCS file, which only the first check-in creates.
            ASSERT_EQ(run({"rcs", "-q", "-U", "f.c,v"}), 0);
        }
        revisions.push_back("1." + std::to_string(k + 1));
    }
    std::vector<std::string> all = texts;
    for (const std::string& branch : {std::string("crlf\r\nbranch"), std::string("a\rb\n")}) {
        checkIn(branch, static_cast<int>(revisions.size()), {"-r1.2.1"});
        revisions.push_back("1.2.1." + std::to_string(revisions.size() - texts.size() + 1));
        all.push_back(branch);
    }
    expectSameRevisions(revisions, all);
}

TEST_F(RcsConversion, BrokenOrExistingFilesAreRefusedAndNothingIsWritten) {
    // The file ends after the first delta's date, so import must exit with 2 and create no
    // archive.
    WriteFile(dir_.file("bad.c,v"), "head 1.1;\naccess;\nsymbols;\nlocks;\n1.1\ndate 2020.01.01;");
    EXPECT_EQ(run({cms_, "import-rcs", "bad.c,v", "BAD.C"}), 2);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("BAD.C")));

    WriteFile(dir_.file("KEEP.C"), "mine");
    WriteFile(dir_.file("good.c"), "x\n");
    ASSERT_EQ(run({"ci", "-q", "-t-d", "-mm", "good.c"}), 0);
    // A valid RCS file is also refused when KEEP.C exists, and KEEP.C keeps its bytes.
    EXPECT_EQ(run({cms_, "import-rcs", "good.c,v", "KEEP.C"}), 2);
    EXPECT_EQ(ReadFile(dir_.file("KEEP.C")), "mine");
}

} // namespace
} // namespace scrib::cms
