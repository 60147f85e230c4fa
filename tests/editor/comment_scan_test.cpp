/*
 * Tests the comment scanner, which records comment spans as start and end lines and columns for
 * each language, and keeps them up to date through typing, deleting, splitting and joining. Edits
 * either move the spans along with their lines, clear Document::CommentSpansValid, or mark a range
 * of lines as stale; ScanComments then rescans the whole text or only that range. A randomized
 * test compares each partial rescan against a full one after arbitrary edits in five languages.
 */
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/primitives.h"
#include "editor/text/typing.h"
#include "tests/editor/editor_fixture.h"

#include <random>

namespace scrib::testing {
namespace {

// Spans written as "line:column-line:column", the end column "$" for the end of the line.
std::vector<std::string> spansOf(Document& document) {
    std::vector<std::string> shown;
    for (const CommentSpan& span : document.commentSpans) {
        // An end column of kSpanToLineEnd means the span runs to the end of its line.
        const std::string end =
            span.endColumn == kSpanToLineEnd ? "$" : std::to_string(span.endColumn);
        // Spans keep line pointers, so they are turned into numbers at the time of the call.
        shown.push_back(std::to_string(document.lineNumberOf(span.startLine)) + ":" +
                        std::to_string(span.startColumn) + "-" +
                        std::to_string(document.lineNumberOf(span.endLine)) + ":" + end);
    }
    return shown;
}

// scan relies on open having already scanned the document; rescanned runs the scanner again on the
// current text.
class CommentTest : public EditorTest {
protected:
    std::vector<std::string> scan(std::string_view source, const std::string& name) {
        open(source, name);
        return spansOf(document());
    }
    std::vector<std::string> rescanned() {
        ScanComments(editor, document());
        return spansOf(document());
    }
    // Each key goes through HandleChar with a count of 1, like a keystroke, so the editor's own
    // comment tracking runs.
    void type(std::string_view keys) {
        for (char c : keys)
            HandleChar(editor, static_cast<unsigned char>(c), 1, false);
    }
};

using Spans = std::vector<std::string>;

TEST_F(CommentTest, ScannersOfEveryLanguage) {
    struct Case {
        const char* file;
        const char* source;
        Spans spans;
    };
    const Case cases[] = {
        {"a.c", "int a; /* one */ int b; // two\n", {"1:7-1:15", "1:24-1:$"}},
        {"a.c", "/* open\n still\n closed */ x;\n", {"1:0-3:9"}},
        {"a.c", "x = \"/* no */\"; c = '/'; // yes\n", {"1:25-1:$"}},
        {"a.c", "/* a */\nint x;\n/* never closed\nint y;\n", {"1:0-1:6", "3:0-4:$"}},
        {"a.c", "// go on \\\n  still\nnot\n", {"1:0-2:$"}},
        {"a.c", "x; /*/ y */\n", {"1:3-1:10"}},
        {"a.asm", "mov ax, ';' ; load\n; whole\n", {"1:12-1:$", "2:0-2:$"}},
        {"a.f", "C comment\n      X = 1\n*  star\n10    CONTINUE\n", {"1:0-1:$", "3:0-3:$"}},
        {"a.pas", "a := 1; { one\n two } (* three *) s := '{';\n", {"1:8-2:5", "2:7-2:17"}},
        {"a.pas", "(* open } closes too\n", {"1:0-1:8"}},
        {"a.e", "x := \"a--b\" -- note\nc := '-'\n", {"1:12-1:$"}},
        {"plain.txt", "/* no language */\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.source, c.file), c.spans) << c.source;
}

TEST_F(CommentTest, TypingTheStarOfAnOpeningMakesTheRestAComment) {
    EXPECT_EQ(scan("int a; /\nint b;\nint c;\n", "a.c"), Spans{});
    setCaret(1, 8);
    type("*");
    EXPECT_FALSE(document().has(Document::CommentSpansValid));
    EXPECT_EQ(rescanned(), Spans{"1:7-3:$"});
    setCaret(2, 6);
    type("*/");
    EXPECT_EQ(rescanned(), Spans{"1:7-2:7"});
}

TEST_F(CommentTest, DeletingAnOpeningEndsTheComment) {
    EXPECT_EQ(scan("a; /* b */ c;\n", "a.c"), Spans{"1:3-1:9"});
    setCaret(1, 3);
    DeleteChars(editor, 1, false);
    EXPECT_EQ(rescanned(), Spans{});
}

// In the C case the new quote at column 4 pairs differently with the existing quotes, so "// c"
// ends up inside a string.
TEST_F(CommentTest, EveryLanguageNoticesTheCharactersThatMakeComments) {
    struct Case {
        const char* file;
        const char* source;
        int column;
        const char* typed;
        Spans spans;
    };
    const Case cases[] = {
        {"a.asm", "mov ax, bx\n", 4, ";", {"1:4-1:$"}},
        {"a.f", "      X = 1\n", 0, "C", {"1:0-1:$"}},
        {"a.pas", "a := b;\n", 0, "{", {"1:0-1:$"}},
        {"a.e", "x := y\n", 6, "--", {"1:6-1:$"}},
        {"a.c", "x = \"a\"; // c\n", 4, "\"", {}},
    };
    for (const Case& c : cases) {
        open(c.source, c.file);
        setCaret(1, c.column);
        type(c.typed);
        EXPECT_EQ(rescanned(), c.spans) << c.source;
    }
}

TEST_F(CommentTest, SpansFollowTheirLinesThroughEdits) {
    scan("x; /* a */ y;\nz; // b\n", "a.c");
    setCaret(1, 0);
    InsertChars(editor, 20, ' ');
    EXPECT_EQ(spansOf(document()), (Spans{"1:23-1:29", "2:3-2:$"}));
    setCaret(1, 10);
    SplitLine(editor);
    EXPECT_EQ(spansOf(document()), (Spans{"2:13-2:19", "3:3-3:$"}));
    setCaret(2, 0);
    DeleteBackward(editor, 1);
    EXPECT_EQ(spansOf(document()), (Spans{"1:23-1:29", "2:3-2:$"}));
}

// The split at column 9 breaks the comment before " two"; the moved part is not a comment, and a
// full rescan agrees.
TEST_F(CommentTest, BreakingALineCommentEndsItWithTheFirstPart) {
    scan("x; // one two\ny;\n", "a.c");
    setCaret(1, 9);
    SplitLine(editor);
    EXPECT_EQ(spansOf(document()), Spans{"1:3-1:$"});
    EXPECT_EQ(rescanned(), Spans{"1:3-1:$"});
}

TEST_F(CommentTest, APartialRescanKeepsTheSpansAbove) {
    std::string source;
    for (int i = 0; i < 20; ++i)
        source += "/* " + std::to_string(i) + " */ x;\n";
    scan(source, "a.c");
    const Spans full = spansOf(document());
    document().commentsChangedOn(12);
    document().commentsChangedOn(14);
    EXPECT_EQ(ScanComments(editor, document()), ScanResult::Found);
    EXPECT_EQ(spansOf(document()), full);
}

TEST_F(CommentTest, AQuoteThatOpensAStringRescansAtOnce) {
    EXPECT_EQ(scan("x = abc /* a\nb */ y;\n/* c */ z;\n", "a.c"), (Spans{"1:8-2:3", "3:0-3:6"}));
    setCaret(1, 4);
    type("\"");
    EXPECT_TRUE(document().has(Document::CommentSpansValid));
    EXPECT_EQ(spansOf(document()), Spans{"3:0-3:6"});
    document().clear(Document::CommentSpansValid);
    EXPECT_EQ(rescanned(), Spans{"3:0-3:6"}) << "the same as a full scan";
}

// A fixed seed makes the 600 edits repeatable. The alphabet holds the characters that open or
// close comments and strings, so most edits change the spans.
TEST_F(CommentTest, RescansAfterEditsAgreeWithAScanOfTheWholeText) {
    for (const char* file : {"a.c", "a.pas", "a.e", "a.asm", "a.f"}) {
        std::string source;
        for (int i = 0; i < 30; ++i)
            source += "x = \"/*\" + a; /* c */ b(*p) { y } // z\n";
        open(source, file);
        std::mt19937 random(5);
        const std::string alphabet = "/*\"'{}() x";
        for (int step = 0; step < 600; ++step) {
            setCaret(1 + static_cast<int>(random() % document().lineCount), 0);
            // The column may equal the line length, which places the caret at the end of the line.
            view().caretColumn = static_cast<int>(random() % (view().caretLine->length + 1));
            switch (random() % 5) {
            case 0:
                HandleChar(editor, '\r', 1, false);
                break;
            case 1:
                HandleChar(editor, '\b', 1, false);
                break;
            case 2:
                DeleteChars(editor, 1, false);
                break;
            default:
                type(std::string(1, alphabet[random() % alphabet.size()]));
                break;
            }
            // Only when the draw is 0, about one step in three, is a partial rescan compared with
            // a full one.
            if (random() % 3)
                continue;
            // The stale range is read before the rescan, for the failure message.
            const int first = document().staleCommentsFirst();
            const int last = document().staleCommentsLast();
            const Spans partial = rescanned();
            document().clear(Document::CommentSpansValid);
            const Spans whole = rescanned();
            if (partial != whole) {
                std::size_t i = 0;
                while (i < partial.size() && i < whole.size() && partial[i] == whole[i])
                    ++i;
                FAIL() << file << " step " << step << " stale " << first << "-" << last
                       << " first difference at " << i << ": "
                       << (i < partial.size() ? partial[i] : "-") << " vs "
                       << (i < whole.size() ? whole[i] : "-");
            }
        }
    }
}

// A document flagged InternalBuffer is not scanned, and ScanComments returns NoColouring.
TEST_F(CommentTest, AnInternalBufferHasNoComments) {
    open("/* x */\n", "a.c");
    document().set(Document::InternalBuffer);
    document().clear(Document::CommentSpansValid);
    EXPECT_EQ(ScanComments(editor, document()), ScanResult::NoColouring);
}

} // namespace
} // namespace scrib::testing
