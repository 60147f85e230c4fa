/*
 * Checks how a file's bytes become document lines: line endings, stray carriage returns, NUL
 * bytes, lines cut at the length limit, read-buffer boundaries, missing or unreadable paths, and
 * the language picked from the extension. LoadCase rows run through one parameterized test that
 * opens the bytes and compares the joined text, the line count, the flags and the error messages.
 * The other tests call OpenIntoActiveDocument directly on a view made with FindDocument and
 * CreateView.
 */
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "tests/editor/editor_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace scrib::testing {
namespace {

using testing_support::WriteFile;

// One load scenario: the file bytes, the expected lines joined with '\n', the line count and the
// number of cuts expected; name also serves as the test's suffix.
struct LoadCase {
    const char* name;
    std::string bytes;
    std::string text; // lines joined with '\n'
    int lines;
    int truncations;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

class LoadTest : public EditorTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, SplitsLinesAndCutsLongOnes) {
    const LoadCase& c = GetParam();
    open(c.bytes, "file.c");
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(document().lineCount, c.lines);
    EXPECT_FALSE(document().has(Document::Modified));
    // Any cut marks the document Damaged, and the reported count equals the number of cuts made.
    EXPECT_EQ(document().has(Document::Damaged), c.truncations > 0);
    if (c.truncations) {
        EXPECT_EQ(script.errors(),
                  std::vector<std::string>{path("file.c") + ":\n" + std::to_string(c.truncations) +
                                           " lines longuer than 500 characters were truncated"});
    } else {
        EXPECT_TRUE(script.errors().empty());
    }
}

// A 496-character line fits whole, while at 497 the loader cuts, so these lengths sit on either
// side of the limit.
const std::string k496(496, 'a');
const std::string k497(497, 'b');
const std::string k1000(1000, 'c');

// Worked cases: 497 b's split into themselves and an empty line, giving 2 lines and 1 cut; 1000
// c's split into 497, 497 and 6, plus 'x' makes 4 lines and 2 cuts; carriage returns are dropped
// before length is counted, so 496 d's with two CRs stay whole; a final terminator starts no
// further line, so '\n\nx\n\n' gives four lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(LoadCase{"Empty", "", "", 0, 0},
                      LoadCase{"CrLf", "one\r\ntwo\r\n", "one\ntwo", 2, 0},
                      LoadCase{"LfOnly", "one\ntwo\n", "one\ntwo", 2, 0},
                      LoadCase{"NoLastTerminator", "one\ntwo", "one\ntwo", 2, 0},
                      LoadCase{"EmptyLinesKept", "\n\nx\n\n", "\n\nx\n", 4, 0},
                      LoadCase{"StrayCrDropped", "a\rb\r\r\nc\r", "ab\nc", 2, 0},
                      LoadCase{"Line496Unchanged", k496 + "\n", k496, 1, 0},
                      LoadCase{"Line497CutOnce", k497 + "\n", k497 + "\n", 2, 1},
                      LoadCase{"Line1000CutTwice", k1000 + "\nx\n",
                               std::string(497, 'c') + "\n" + std::string(497, 'c') + "\n" +
                                   std::string(6, 'c') + "\nx",
                               4, 2},
                      LoadCase{"CrNotCounted", std::string(496, 'd') + "\r\r\n",
                               std::string(496, 'd'), 1, 0},
                      LoadCase{"HighBytesKept", "caf\xE9\n", "caf\xE9", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, LinesThatCrossTheReadBufferLoadWhole) {
    // 300,000 bytes: several refills of the 150,001-byte buffer, with lines of
    // varied length falling across each boundary.
    std::string bytes;
    std::string expected;
    // Line i is its number followed by i mod 131 x's, with endings alternating LF and CRLF, until
    // the bytes reach 300,000.
    for (int i = 0; bytes.size() < 300000; ++i) {
        const std::string line =
            std::to_string(i) + std::string(static_cast<std::size_t>(i % 131), 'x');
        bytes += line + (i % 2 ? "\r\n" : "\n");
        // The expected text joins lines with '\n' and has no trailing newline, matching TextOf.
        expected += (expected.empty() ? "" : "\n") + line;
    }
    open(bytes);
    EXPECT_EQ(text(), expected);
}

TEST_F(EditorTest, MissingFileGivesAnEmptyDocumentWithoutMessage) {
    Document* created = FindDocument(editor, path("new.c"), true);
    CreateView(editor, *created);
    // OpenIntoActiveDocument returns false for a missing path, yet no message is expected: the new
    // file is simply empty.
    EXPECT_FALSE(OpenIntoActiveDocument(editor, path("new.c")));
    EXPECT_TRUE(document().empty());
    EXPECT_EQ(view().caretLine, document().sentinel);
    EXPECT_EQ(document().name, path("new.c"));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(EditorTest, DirectoryIsRefusedWithAMessage) {
    Document* created = FindDocument(editor, dir.path().string(), true);
    CreateView(editor, *created);
    EXPECT_FALSE(OpenIntoActiveDocument(editor, dir.path().string()));
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{dir.path().string() + " is a directory, not a file"});
    EXPECT_TRUE(document().empty());
}

TEST_F(EditorTest, UnreadableFileIsReported) {
    // Root can read a mode-0 file, so the test would not see the failure.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    WriteFile(path("secret.c"), "x\n");
    ::chmod(path("secret.c").c_str(), 0);
    Document* created = FindDocument(editor, path("secret.c"), true);
    CreateView(editor, *created);
    EXPECT_FALSE(OpenIntoActiveDocument(editor, path("secret.c")));
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Impossible to open " + path("secret.c") + " for reading!"});
}

TEST_F(EditorTest, NulBytesAreKeptAndReported) {
    // The length is given explicitly so that the embedded NUL is part of the bytes.
    open(std::string("a\0b\nc\n", 6));
    EXPECT_EQ(text(), std::string("a\0b\nc", 5));
    // The message counts lines that contain NUL, here 1.
    EXPECT_EQ(script.errors(), std::vector<std::string>{
                                   path("test.txt") +
                                   ":\n1 lines contain NUL characters; they are kept as they are"});
}

TEST_F(EditorTest, OpeningChoosesTheLanguageByExtension) {
    // Extension matching ignores case: '.CPP' picks the C language and sets CLanguageText.
    open("int x;\n", "Main.CPP");
    ASSERT_NE(document().language, nullptr);
    EXPECT_EQ(document().language->name, "C Language");
    EXPECT_TRUE(document().has(Document::CLanguageText));
    // A name without an extension gets no language.
    open("x\n", "readme");
    EXPECT_EQ(document().language, nullptr);
    open("x\n", "unit.pas");
    EXPECT_EQ(document().language->name, "Pascal");
}

TEST_F(EditorTest, EveryViewOfAReloadedDocumentStartsAtTheTop) {
    open("a\nb\nc\n");
    EditView* first = editor.activeView;
    setCaret(3, 1);
    EditView* second = openSecondView();
    setCaret(2, 1);
    // Reloading the file resets every view of the document, not only the active one, to the first
    // line with no mark.
    OpenIntoActiveDocument(editor, document().name);
    for (EditView* v : {first, second}) {
        EXPECT_EQ(v->caretLine, document().firstLine());
        EXPECT_EQ(v->topLine, document().firstLine());
        EXPECT_EQ(v->caretColumn, 0);
        EXPECT_FALSE(v->hasMark());
    }
}

} // namespace
} // namespace scrib::testing
