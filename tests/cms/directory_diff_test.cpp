/*
 * Tests CompareDirectories, which walks two trees and returns a ComparedFile entry for each
 * relative path, classified as Identical, Different, OnlyInFirst or OnlyInSecond, and
 * AnyDifference, which sums such a list into one answer. The fixture builds trees "one" and "two"
 * in a temporary directory with put, and request() names both roots; tests then set the pattern,
 * recursion and line options before calling. The expected lists are ordered by relative path with
 * "/" separators. A missing root is reported by throwing CmsError.
 */
#include "cms/cms_error.h"
#include "cms/diff_engine.h"
#include "cms/directory_diff.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

class DirectoryDiff : public testing::Test {
protected:
    void put(const std::string& path, std::string_view bytes) {
        // Parent directories are created first so nested paths such as "two/only/deep/file.c" can
        // be written.
        fs::create_directories(fs::path(dir_.file(path)).parent_path());
        WriteFile(dir_.file(path), bytes);
    }
    DirectoryDiffRequest request() const {
        DirectoryDiffRequest request;
        request.first = dir_.file("one");
        request.second = dir_.file("two");
        return request;
    }
    testing_support::TempDir dir_;
};

// Every kind of outcome in one tree: the same bytes, the same size with other
// bytes, another size, a file (and a whole directory) on one side only, and a
// line-end difference that is one of bytes, not of lines.
TEST_F(DirectoryDiff, EveryFileOfBothTreesIsClassified) {
    put("one/same.c", "int a;\n");
    put("two/same.c", "int a;\n");
    put("one/sub/size.c", "int b;\n");
    put("two/sub/size.c", "int bb;\n");
    put("one/sub/bytes.c", "int c;\n");
    put("two/sub/bytes.c", "int d;\n");
    put("one/left.h", "x");
    put("two/right.h", "y");
    put("two/only/deep/file.c", "z");
    put("one/crlf.c", "a\r\nb\r\n");
    put("two/crlf.c", "a\nb\n");
    // A directory on one side only, holding no files, adds no entry: only files are listed.
    fs::create_directories(dir_.file("one/empty"));
    // crlf.c counts as Different because, with no options, bytes decide; a file in a directory
    // present on one side only is listed by its own path.
    const std::vector<ComparedFile> expected = {
        {"crlf.c", FileComparison::Different},
        {"left.h", FileComparison::OnlyInFirst},
        {"only/deep/file.c", FileComparison::OnlyInSecond},
        {"right.h", FileComparison::OnlyInSecond},
        {"same.c", FileComparison::Identical},
        {"sub/bytes.c", FileComparison::Different},
        {"sub/size.c", FileComparison::Different},
    };
    const std::vector<ComparedFile> result = CompareDirectories(request());
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(AnyDifference(result));
}

TEST_F(DirectoryDiff, OptionsPatternAndDepth) {
    put("one/a.c", "int  A;\r\n");
    put("two/a.c", "int a;\n");
    put("one/b.h", "1");
    put("two/b.h", "2");
    put("one/sub/c.c", "same");
    put("two/sub/c.c", "same");
    struct Case {
        const char* name;
        std::string pattern;
        bool recursive;
        unsigned options;
        std::vector<ComparedFile> expected;
    };
    // "*.c" also matches inside sub, dropping only b.h; with the line options, CRLF, the doubled
    // blank and the case of "A" no longer matter, and a non-recursive walk leaves out sub/c.c.
    const Case cases[] = {
        {"bytes decide",
         "",
         true,
         0,
         {{"a.c", FileComparison::Different},
          {"b.h", FileComparison::Different},
          {"sub/c.c", FileComparison::Identical}}},
        {"lines under the options",
         "*.c",
         true,
         kDiffIgnoreWhiteSpace | kDiffIgnoreCase,
         {{"a.c", FileComparison::Identical}, {"sub/c.c", FileComparison::Identical}}},
        {"this directory only",
         "",
         false,
         0,
         {{"a.c", FileComparison::Different}, {"b.h", FileComparison::Different}}},
    };
    for (const Case& c : cases) {
        DirectoryDiffRequest request = this->request();
        request.pattern = c.pattern;
        request.recursive = c.recursive;
        request.options = c.options;
        EXPECT_EQ(CompareDirectories(request), c.expected) << c.name;
    }
    // With b.h made equal and both options on, no file of either tree differs, so AnyDifference is
    // false.
    put("two/b.h", "1");
    DirectoryDiffRequest same = request();
    same.options = kDiffIgnoreWhiteSpace | kDiffIgnoreCase;
    EXPECT_FALSE(AnyDifference(CompareDirectories(same)));
}

TEST_F(DirectoryDiff, AMissingDirectoryIsReported) {
    put("one/a.c", "a");
    try {
        CompareDirectories(request());
        // Reached only if no exception is thrown, since a missing second root must throw.
        FAIL() << "no error";
    } catch (const CmsError& error) {
        // The message names the full path of the missing directory.
        EXPECT_EQ(std::string(error.what()), "File " + dir_.file("two") + " not found!");
    }
}

} // namespace
} // namespace scrib::cms
