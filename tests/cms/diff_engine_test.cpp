// The difference engine: scripts that rebuild the new file, shortest scripts,
// the options, and the file-level results.
#include "cms/diff_engine.h"
#include "cms/line_sequence.h"
#include "cms/text_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <random>

namespace scrib::cms {
namespace {

using Lines = std::vector<std::string>;

// Each view points into a string owned by `lines`, so the vector passed in must outlive the views
// returned.
std::vector<std::string_view> views(const Lines& lines) {
    return {lines.begin(), lines.end()};
}

// Runs the script in Patch form, where inserted lines are taken as written, and copies each
// resulting view into a std::string so the returned Lines own their text.
Lines applyScript(const Lines& source, const std::string& script) {
    LineSequence text(views(source));
    text.apply(script, ScriptForm::Patch);
    const std::vector<std::string_view> result = text.lines();
    return {result.begin(), result.end()};
}

// Length of a longest common subsequence, by dynamic programming.
std::size_t lcsLength(const Lines& a, const Lines& b) {
    // Two rolling rows of the table: `previous` holds row i-1 and `row` is filled as row i, so
    // memory is O(|b|) and column 0 stays 0 in both.
    std::vector<std::size_t> row(b.size() + 1, 0), previous(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], row[j - 1]);
        // After the swap `previous` is the row just finished; the stale values left in `row` are
        // all overwritten on the next pass because j covers 1..|b|.
        std::swap(row, previous);
    }
    // For a = {"x","y"} and b = {"y","x"} the last row ends in 1: only one of the two lines can be
    // kept in order.
    return previous[b.size()];
}

// The count is uniform over 0..maxCount, so empty files occur; each line is one letter from the
// first `alphabet` letters, e.g. only "a" or "b" when alphabet is 2.
Lines randomLines(std::mt19937& random, std::size_t maxCount, int alphabet) {
    Lines lines(random() % (maxCount + 1));
    for (std::string& line : lines)
        line = std::string(1, static_cast<char>('a' + random() % static_cast<unsigned>(alphabet)));
    return lines;
}

// Mostly a copy of `base` with a few lines deleted, replaced or inserted.
Lines edited(std::mt19937& random, const Lines& base) {
    Lines result;
    for (const std::string& line : base) {
        // Out of 20: 0 drops the line, 1 inserts a "new k" line before it, 2 replaces it with
        // "changed", and anything else copies it.
        const unsigned pick = random() % 20;
        if (pick == 0)
            continue;
        if (pick == 1)
            result.push_back("new " + std::to_string(random() % 5));
        result.push_back(pick == 2 ? "changed" : line);
    }
    return result;
}

// Checks both that the script rebuilds b and that it is minimal: an insert/delete script must
// touch |a| + |b| - 2·LCS lines, e.g. a = {1,2,3}, b = {1,3,4} gives 3 + 3 - 2·2 = 2 (delete 2,
// add 4).
TEST(DiffLines, ScriptOfRandomPairsRebuildsTheNewFileWithTheFewestLines) {
    std::mt19937 random(12345);
    for (int pair = 0; pair < 4000; ++pair) {
        Lines a, b;
        if (pair % 2) {
            // Small alphabets give many equal lines and many equally short scripts.
            const int alphabet = 2 + pair % 5;
            a = randomLines(random, 30, alphabet);
            b = randomLines(random, 30, alphabet);
        } else {
            a = randomLines(random, 60, 26);
            b = edited(random, a);
        }
        const std::vector<Change> changes = DiffLines(views(a), views(b));
        // The new file's lines are passed along because add commands carry the inserted text; the
        // pair index names the failing input.
        ASSERT_EQ(applyScript(a, EditScriptText(changes, views(b))), b) << "pair " << pair;
        std::size_t changed = 0;
        for (const Change& change : changes)
            changed += static_cast<std::size_t>(change.deletedCount + change.insertedCount);
        ASSERT_EQ(changed, a.size() + b.size() - 2 * lcsLength(a, b)) << "pair " << pair;
    }
}

TEST(DiffLines, ScriptsOfTheUsualCases) {
    const Lines five = {"1", "2", "3", "4", "5"};
    struct Case {
        Lines newer;
        std::string script;
    };
    const Case cases[] = {
        {five, ""},
        {{"1", "2", "4", "5"}, "d3 1\n"},
        {{"1", "2", "3", "4", "5", "6"}, "a5 1\n6\n"},
        {{"0", "1", "2", "3", "4", "5"}, "a0 1\n0\n"},
        {{"1", "2", "x", "4", "5"}, "d3 1\na3 1\nx\n"},
        {{}, "d1 5\n"},
        {{"5"}, "d1 4\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditScriptText(DiffLines(views(five), views(c.newer)), views(c.newer)), c.script);
    const Lines empty;
    // From an empty old file the whole new file is one a0 command.
    EXPECT_EQ(EditScriptText(DiffLines(views(empty), views(five)), views(five)),
              "a0 5\n1\n2\n3\n4\n5\n");
}

TEST(DiffLines, OptionsIgnoreWhiteSpaceRunsAndLetterCase) {
    const Lines a = {"int  x =\t1;", "Hello World", "same"};
    const Lines b = {"int x = 1;", "HELLO world", "same"};
    EXPECT_EQ(DiffLines(views(a), views(b)).size(), 1u);
    const std::vector<Change> spaces = DiffLines(views(a), views(b), kDiffIgnoreWhiteSpace);
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_EQ(spaces[0].firstDeleted, 2);
    const std::vector<Change> cases = DiffLines(views(a), views(b), kDiffIgnoreCase);
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].firstDeleted, 1);
    EXPECT_TRUE(DiffLines(views(a), views(b), kDiffIgnoreCase | kDiffIgnoreWhiteSpace).empty());
    // A blank between two words is still not nothing.
    EXPECT_EQ(DiffLines(views(Lines{"ab"}), views(Lines{"a b"}), kDiffIgnoreWhiteSpace).size(), 1u);
    // Letters past the 399th count too.
    const Lines longA = {std::string(500, 'a') + "x"}, longB = {std::string(500, 'A') + "y"};
    // The lines differ only after 500 letters, so case-blind comparison must still reach the tail.
    EXPECT_EQ(DiffLines(views(longA), views(longB), kDiffIgnoreCase).size(), 1u);
}

// The output path defaults to empty for requests that collect a change list instead of writing a
// file.
DiffRequest makeRequest(std::string file1, std::string file2, std::string output = {}) {
    DiffRequest request;
    request.file1 = std::move(file1);
    request.file2 = std::move(file2);
    request.outputFile = std::move(output);
    return request;
}

class DiffFilesTest : public testing::Test {
protected:
    std::string write(const char* name, std::string_view bytes) {
        const std::string path = dir_.file(name);
        testing_support::WriteFile(path, bytes);
        return path;
    }
    testing_support::TempDir dir_;
};

TEST_F(DiffFilesTest, IdenticalFilesGiveNoScript) {
    // The first file has CRLF ends and the second LF: line ends are not part of a line, and an
    // identical result creates no output file.
    DiffRequest request =
        makeRequest(write("a", "x\r\ny\r\n"), write("b", "x\ny\n"), dir_.file("out"));
    EXPECT_EQ(DiffFiles(request), kDiffIdentical);
    EXPECT_FALSE(std::filesystem::exists(request.outputFile));
}

TEST_F(DiffFilesTest, ScriptAndPatchScriptAreWrittenWithCrLf) {
    DiffRequest request =
        makeRequest(write("a", "1\n2\n3\n"), write("b", "1\n3\n4\n"), dir_.file("out"));
    EXPECT_EQ(DiffFiles(request), kDiffDifferent);
    // The inputs use LF, yet the script is written with CRLF line ends.
    EXPECT_EQ(testing_support::ReadFile(request.outputFile), "d2 1\r\na3 1\r\n4\r\n");

    request.options = kDiffPatchScript | kDiffIgnoreWhiteSpace;
    EXPECT_EQ(DiffFiles(request), kDiffDifferent);
    const std::string patch = testing_support::ReadFile(request.outputFile);
    // The patch form adds an "@" line after the 15 bytes of commands, then a checksum line whose
    // values are not spelled out here.
    EXPECT_EQ(patch.substr(0, 18), "d2 1\r\na3 1\r\n4\r\n@\r\n");
    // Only the total length is checked: 15 bytes of commands, 3 for "@\r\n" and 23 for the
    // checksum line.
    EXPECT_EQ(patch.size(), 15u + 3u + 23u);
}

TEST_F(DiffFilesTest, ChangeListKeepsCommandsAndInsertedText) {
    DiffRequest request = makeRequest(write("a", "1\n2\n3\n"), write("b", "1\nx\ny\n3\n"));
    // No output file is named; the change list fills request.changes, and the kept commands end in
    // LF, not CRLF.
    request.options = kDiffChangeList | kDiffKeepCommands | kDiffKeepInsertedText;
    EXPECT_EQ(DiffFiles(request), kDiffDifferent);
    ASSERT_EQ(request.changes.size(), 1u);
    const Change& change = request.changes[0];
    EXPECT_EQ(change.deletedCount, 1);
    EXPECT_EQ(change.firstDeleted, 2);
    EXPECT_EQ(change.insertedCount, 2);
    EXPECT_EQ(change.firstInserted, 2);
    EXPECT_EQ(change.deleteCommand, "d2 1\n");
    EXPECT_EQ(change.addCommand, "a2 2\n");
    EXPECT_EQ(change.insertedText, "x\ny\n");
}

TEST_F(DiffFilesTest, UnreadableInputOrOutputFails) {
    DiffRequest missing = makeRequest(dir_.file("none"), write("b", "x\n"), dir_.file("out"));
    EXPECT_EQ(DiffFiles(missing), kDiffFailed);
    DiffRequest unwritable =
        makeRequest(write("a", "x\n"), write("b", "y\n"), dir_.file("no/such/dir/out"));
    // A directory that does not exist makes the output uncreatable, which fails just like a
    // missing input.
    EXPECT_EQ(DiffFiles(unwritable), kDiffFailed);
}

} // namespace
} // namespace scrib::cms
