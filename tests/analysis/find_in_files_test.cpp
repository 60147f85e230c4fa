// Find in files: file masks, the line tests, the walk of directories and what
// happens to a file or directory that cannot be read.
#include "analysis/grep/file_mask.h"
#include "analysis/grep/find_in_files.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrib::testing {
namespace {

// Matching ignores case. '*' may match nothing ("x*.c" takes "x.c") and '?' matches exactly one
// character. A mask with a dot needs a dot in the name, so "*.*" rejects "Makefile" and "*.h"
// rejects "h".
TEST(FileMask, MatchesAsTheDialogDescribes) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.c", "main.c", true},     {"*.c", "MAIN.C", true},    {"*.c", "main.cpp", false},
        {"*.c*", "main.cpp", true},  {"*.*", "a.b.c", true},     {"*.*", "Makefile", false},
        {"*", "Makefile", true},     {"?.h", "a.h", true},       {"?.h", "ab.h", false},
        {"main.?", "main.c", true},  {"*.h", "h", false},        {"x*.c", "x.c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFileMask(c.mask, c.name), c.matches) << c.mask << " " << c.name;
    // An empty mask string falls back to "*.c *.h"; otherwise the masks are split at spaces, and
    // runs of spaces yield no empty entries.
    EXPECT_EQ(SplitFileMasks(""), (std::vector<std::string>{"*.c", "*.h"}));
    EXPECT_EQ(SplitFileMasks(" *.c  *.asm "), (std::vector<std::string>{"*.c", "*.asm"}));
}

class FindInFilesTest : public ::testing::Test {
protected:
    void write(const std::string& name, std::string_view text) {
        const std::string file = dir.file(name);
        // Creates the parent directories so that names with a path, such as "b/inner.c", can be
        // written.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        testing_support::WriteFile(file, text);
    }
    // "name:line" of each hit, names relative to the directory.
    std::vector<std::string> search(const std::string& pattern, int flags,
                                    const std::string& mask = "*.c") {
        // Fills the options for one search over the fixture's directory.
        GrepOptions options;
        options.flags = flags;
        options.mask = mask;
        options.pattern = pattern;
        options.directory = dir.path().string();
        // The whole result is kept in last, so a test can read the hit texts, the unreadable paths
        // or the pattern error after the call.
        last = FindInFiles(options);
        std::vector<std::string> hits;
        // Names are made relative to the temporary directory, so the expectations do not depend on
        // where it was created.
        for (const GrepHit& hit : last.hits)
            hits.push_back(std::filesystem::path(hit.file).lexically_relative(dir.path()).string() +
                           ":" + std::to_string(hit.line));
        return hits;
    }

    testing_support::TempDir dir;
    GrepResult last;
};

using Hits = std::vector<std::string>;

TEST_F(FindInFilesTest, TheLineTestsOfEachMode) {
    write("a.c", "int Total;\r\nint subtotal = total_of(x);\nreturn total;\ntotal\n/* TOTAL and x */\n");
    using namespace grep_flags;
    struct Case {
        const char* pattern;
        int flags;
        Hits hits;
    };
    const Case cases[] = {
        {"total", CaseSensitive, {"a.c:2", "a.c:3", "a.c:4"}},
        {"total", 0, {"a.c:1", "a.c:2", "a.c:3", "a.c:4", "a.c:5"}},
        {"total", CaseSensitive | WholeWords, {"a.c:3", "a.c:4"}},
        // The first occurrence lies in a longer name, a later one stands alone.
        {"total", WholeWords, {"a.c:1", "a.c:3", "a.c:4", "a.c:5"}},
        {"x total", Multiple, {"a.c:2", "a.c:5"}},
        {"^to[a-z]+$", RegularExpression | CaseSensitive, {"a.c:4"}},
        {"t.tal", RegularExpression | WholeWords, {"a.c:1", "a.c:3", "a.c:4", "a.c:5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.pattern, c.flags), c.hits) << c.pattern << " flags " << c.flags;
    search("Total", CaseSensitive);
    ASSERT_EQ(last.hits.size(), 1u);
    EXPECT_EQ(last.hits[0].text, "int Total;"); // the CR is no part of the line
}

// The .hidden directory is never reported, and neither is a/skip.h while the mask is "*.c".
TEST_F(FindInFilesTest, SubdirectoriesComeAfterTheirDirectorysFiles) {
    write("top.c", "hit\n");
    write("b/inner.c", "hit\n");
    write("a/inner.c", "hit\n");
    write(".hidden/x.c", "hit\n");
    write("a/skip.h", "hit\n");
    // top.c comes before the files of either subdirectory.
    EXPECT_EQ(search("hit", grep_flags::Subdirectories), (Hits{"top.c:1", "b/inner.c:1", "a/inner.c:1"}));
    // Without the Subdirectories flag, only the top directory is read.
    EXPECT_EQ(search("hit", 0), Hits{"top.c:1"});
    // With two masks, a/skip.h from a subdirectory comes before top.c, so all hits of "*.h" are
    // expected ahead of those of "*.c".
    EXPECT_EQ(search("hit", grep_flags::Subdirectories, "*.h *.c"),
              (Hits{"a/skip.h:1", "top.c:1", "b/inner.c:1", "a/inner.c:1"}));
}

// Root reads any file: then the search runs in a child process as "nobody".
bool asUnprivilegedUser(const std::filesystem::path& directory, const std::function<bool()>& check) {
    // A process that is not root is already bound by the file modes. As root, the directory is
    // opened to others and the check runs in a child process.
    if (::geteuid() != 0)
        return check();
    ::chmod(directory.c_str(), 0755);
    // Forking keeps the change of identity, which cannot be undone, out of the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        // Exits with status 2 when the identity cannot be changed, which the parent treats as a
        // failure.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only for a normal exit with status 0; a signal, a failed check or a failed change of
    // identity all give false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// b.c and the directory closed get mode 0 and the rest get 0755, so only those two cannot be read
// by an unprivileged user, and d.c inside closed is never reached. Afterwards closed gets its mode
// back so its contents can be reached and removed again.
TEST_F(FindInFilesTest, AnUnreadableFileOrDirectoryIsSkippedAndTheSearchGoesOn) {
    write("a.c", "hit\n");
    write("b.c", "hit\n");
    write("c.c", "hit\n");
    write("closed/d.c", "hit\n");
    write("open/e.c", "hit\n");
    ::chmod(dir.file("b.c").c_str(), 0);
    ::chmod(dir.file("closed").c_str(), 0);
    for (const char* name : {"a.c", "c.c", "open", "open/e.c"})
        ::chmod(dir.file(name).c_str(), 0755);
    // The lambda runs either here or in the child; unreadable lists the full paths of b.c and
    // closed in the order the walk meets them.
    EXPECT_TRUE(asUnprivilegedUser(dir.path(), [this] {
        return search("hit", grep_flags::Subdirectories) == Hits{"a.c:1", "c.c:1", "open/e.c:1"} &&
               last.unreadable == std::vector<std::string>{dir.file("b.c"), dir.file("closed")};
    }));
    ::chmod(dir.file("closed").c_str(), 0755);
}

TEST_F(FindInFilesTest, LinesAcrossTheReadBlocksAreWholeAndCounted) {
    std::string text;
    for (int i = 1; i <= 30000; ++i)
        text += i % 7000 == 0 ? "the needle here\n" : "padding padding padding\n";
    text += std::string(200000, 'x') + " needle\nlast needle"; // a long line, no final LF
    write("big.c", text);
    EXPECT_EQ(search("needle", 0),
              (Hits{"big.c:7000", "big.c:14000", "big.c:21000", "big.c:28000", "big.c:30001", "big.c:30002"}));
    EXPECT_EQ(search("need[l]e", grep_flags::RegularExpression).size(), 6u);
    EXPECT_EQ(last.hits[4].text.size(), 200007u);
}

TEST_F(FindInFilesTest, ABadExpressionSearchesNothing) {
    write("a.c", "x\n");
    // "(x" has an unclosed parenthesis, so the expression does not compile, no hits are returned,
    // and patternError holds a message.
    EXPECT_TRUE(search("(x", grep_flags::RegularExpression).empty());
    EXPECT_FALSE(last.patternError.empty());
}

TEST(GrepHitEntry, NamesTheFileShortInTheCurrentDirectory) {
    const GrepHit hit{"/src/dir/a.c", 12, "\t  x = 1;"};
    // Inside the current directory the name is shortened to "a.c", and the leading tab and spaces
    // of the text are dropped.
    EXPECT_EQ(GrepHitEntry(hit, "/src/dir"), "[a.c:12] x = 1;");
    // A file in a subdirectory of the current directory keeps its full path rather than becoming
    // "dir/a.c".
    EXPECT_EQ(GrepHitEntry(hit, "/src"), "[/src/dir/a.c:12] x = 1;");
}

} // namespace
} // namespace scrib::testing
