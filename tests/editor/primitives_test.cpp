/*
 * Tests of the text primitives InsertChars, DeleteChars, SplitLine and JoinLines on the line list
 * that ends in a sentinel. They check that every outside reference to a line stays valid: other
 * views' carets and marks, the document's saved caret line, and line observers. KeptLine plays an
 * observer that holds one line and moves to whichever line replaces it. expectConsistent walks the
 * list after edits to check line numbers, terminating nulls, lengths against capacity and the line
 * count. Tab expansion to screen columns is checked last.
 */
#include "editor/text/caret_moves.h"
#include "editor/text/primitives.h"
#include "tests/editor/editor_fixture.h"

#include <cstring>

namespace scrib::testing {
namespace {

// What a bookmark or a breakpoint does: keeps a line and follows it.
class KeptLine : public LineObserver {
public:
    // Registers with the editor's observers on construction and removes itself in the destructor,
    // which uses editor_, so a KeptLine must not outlive the editor.
    KeptLine(Editor& editor, TextLine* line) : editor_(editor), line_(line) {
        editor_.observers.add(this);
    }
    ~KeptLine() override { editor_.observers.remove(this); }
    TextLine* line() const { return line_; }

    // An insertion may hand the text over to a different TextLine; a line kept on the old one
    // follows to the new one.
    void charsInserted(Document&, TextLine* old, TextLine* line, int, int) override {
        follow(old, line);
    }
    // A kept line on the line that was split follows the head, the part that stays above.
    void lineSplit(Document&, TextLine* line, TextLine* head, int, int) override {
        follow(line, head);
    }
    // A line kept on either of the two joined lines ends on the joined line.
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined, int,
                     int) override {
        follow(first, joined);
        follow(second, joined);
    }
    void lineDeleted(Document&, TextLine* line, int) override { follow(line, nullptr); }
    void textCleared(Document&) override { line_ = nullptr; }

private:
    // Only a matching kept line changes; events about other lines leave it alone.
    void follow(TextLine* from, TextLine* to) {
        if (line_ == from)
            line_ = to;
    }
    Editor& editor_;
    TextLine* line_;
};

// Line numbers from the document agree with a walk of the list.
void expectConsistent(Document& document) {
    int number = 0;
    // Walks from firstLine until the sentinel, which ends the list, numbering lines from 1.
    for (TextLine* line = document.firstLine(); line != document.sentinel; line = line->next) {
        ++number;
        EXPECT_EQ(document.lineNumberOf(line), number);
        EXPECT_EQ(line->text()[line->length], '\0');
        EXPECT_LE(line->length, line->capacity);
    }
    EXPECT_EQ(document.lineCount, number);
}

TEST_F(EditorTest, InsertingOnTheSentinelCreatesTheFirstLine) {
    open("");
    EXPECT_FALSE(DeleteChars(editor, 1, false));
    view().caretColumn = 2;
    EXPECT_FALSE(InsertChars(editor, 1, 'x')) << "only column 0 of the end of the text";
    view().caretColumn = 0;
    EXPECT_TRUE(InsertChars(editor, 3, 'x'));
    EXPECT_EQ(text(), "xxx");
    EXPECT_EQ(caret(), (std::pair{1, 3}));
    EXPECT_TRUE(document().has(Document::Modified));
    expectConsistent(document());
}

TEST_F(EditorTest, AGrowingLineKeepsEveryPointerToIt) {
    // The 16-character line fills its capacity of 16, so one more character moves it to a new
    // TextLine of capacity 32. Every holder of the old pointer must then point at the new one: the
    // observer, the other view's caret and mark, and the document's saved caret line.
    open("0123456789abcdef\nnext\n");
    TextLine* original = document().firstLine();
    ASSERT_EQ(original->capacity, 16);
    KeptLine bookmark(editor, original);
    EditView* other = editor.activeView;
    setCaret(1, 12);
    other->markLine = original;
    other->markColumn = 3;
    // The view opened here is the one setCaret and the commands act on; other keeps its own caret
    // and mark.
    EditView* typing = openSecondView();
    setCaret(1, 16);

    ASSERT_TRUE(InsertChars(editor, 1, 'G'));
    TextLine* grown = document().firstLine();
    EXPECT_NE(grown, original);
    EXPECT_EQ(grown->capacity, 32);
    EXPECT_EQ(bookmark.line(), grown);
    EXPECT_EQ(bookmark.line()->view(), "0123456789abcdefG");
    EXPECT_EQ(typing->caretLine, grown);
    EXPECT_EQ(typing->caretColumn, 17);
    EXPECT_EQ(other->caretLine, grown);
    EXPECT_EQ(other->caretColumn, 12) << "positions before the insertion stay";
    EXPECT_EQ(other->markLine, grown);
    EXPECT_EQ(document().savedCaretLine, grown);

    // Inserting 2 characters at column 2 shifts positions after it by 2: the caret from 12 to 14
    // and the mark from 3 to 5.
    setCaret(1, 2);
    ASSERT_TRUE(InsertChars(editor, 2, '-'));
    EXPECT_EQ(other->caretColumn, 14) << "positions after the insertion move with the text";
    EXPECT_EQ(other->markColumn, 5);
    expectConsistent(document());
}

TEST_F(EditorTest, SplitLeavesTheHeadAboveAndTheCaretOnTheRest) {
    // Splitting "abcdef" at column 3 keeps the original TextLine for "def" and puts a new head
    // "abc" above it. The typing caret goes to column 0 of the rest, a caret at column 1 stays in
    // the head, and one at column 5 moves to the rest at column 2, which is 5 - 3.
    open("abcdef\n");
    TextLine* line = document().firstLine();
    KeptLine bookmark(editor, line);
    EditView* other = editor.activeView;
    setCaret(1, 1);
    EditView* third = openSecondView();
    setCaret(1, 5);
    EditView* typing = openSecondView();
    setCaret(1, 3);

    ASSERT_TRUE(SplitLine(editor));
    EXPECT_EQ(text(), "abc\ndef");
    EXPECT_EQ(typing->caretLine, line);
    EXPECT_EQ(typing->caretColumn, 0);
    EXPECT_EQ(other->caretLine, document().firstLine());
    EXPECT_EQ(other->caretColumn, 1);
    EXPECT_EQ(third->caretLine, line);
    EXPECT_EQ(third->caretColumn, 2);
    EXPECT_EQ(bookmark.line(), document().firstLine()) << "a kept line follows the head";
    expectConsistent(document());
}

TEST_F(EditorTest, SplittingAtTheEndOfTheTextAddsAnEmptyLine) {
    // text() joins lines with newlines and no final one, so "a\n" shows the new empty line after
    // "a", with the caret still on the sentinel.
    open("a\n");
    view().caretLine = document().sentinel;
    view().caretColumn = 0;
    ASSERT_TRUE(SplitLine(editor));
    EXPECT_EQ(text(), "a\n");
    EXPECT_EQ(view().caretLine, document().sentinel);
    expectConsistent(document());
}

TEST_F(EditorTest, DeleteCollectsCharactersAndLineEnds) {
    open("one\ntwo\nthree\n");
    setCaret(1, 1);
    editor.pasteBuffer.clear();
    ASSERT_TRUE(DeleteChars(editor, 7, true));
    EXPECT_EQ(text(), "othree");
    EXPECT_EQ(editor.pasteBuffer, "ne\ntwo\n");
    EXPECT_EQ(document().lineCount, 1);
    expectConsistent(document());
}

TEST_F(EditorTest, DeletePullsLaterPositionsBackToTheCaret) {
    open("0123456789\n");
    EditView* other = editor.activeView;
    setCaret(1, 8);
    other->markLine = document().firstLine();
    other->markColumn = 4;
    openSecondView();
    setCaret(1, 3);
    // Positions past the deleted range move back by 3, so column 8 becomes 5. A position inside
    // the range, column 4, goes to the caret's column 3.
    ASSERT_TRUE(DeleteChars(editor, 3, false));
    EXPECT_EQ(text(), "0126789");
    EXPECT_EQ(other->caretColumn, 5);
    EXPECT_EQ(other->markColumn, 3);
}

TEST_F(EditorTest, DeleteAtTheEndOfTheLastLineFails) {
    // The last line has no line end after it, so there is nothing to delete at its end.
    open("last");
    setCaret(1, 4);
    EXPECT_FALSE(DeleteChars(editor, 1, false));
    EXPECT_EQ(text(), "last");

    // Joining on an empty last line removes that line and leaves the caret on the sentinel.
    open("x\n\n", "empty-last.txt");
    setCaret(2, 0);
    EXPECT_TRUE(JoinLines(editor)) << "an empty last line is deleted";
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(view().caretLine, document().sentinel);
    expectConsistent(document());
}

TEST_F(EditorTest, JoinMovesPositionsOfTheSecondLineBehindTheFirst) {
    for (const bool fits : {true, false}) {
        const std::string first = fits ? "ab" : std::string(15, 'a');
        open(first + "\ncdef\nz\n", fits ? "fits.txt" : "grows.txt");
        TextLine* firstLine = document().firstLine();
        KeptLine onFirst(editor, firstLine);
        KeptLine onSecond(editor, firstLine->next);
        EditView* other = editor.activeView;
        setCaret(2, 3);
        openSecondView();
        setCaret(1, static_cast<int>(first.size()));
        ASSERT_TRUE(JoinLines(editor));
        EXPECT_EQ(text(), first + "cdef\nz");
        EXPECT_EQ(onFirst.line(), document().firstLine());
        EXPECT_EQ(onSecond.line(), document().firstLine());
        EXPECT_EQ(fits, document().firstLine() == firstLine);
        EXPECT_EQ(other->caretLine, document().firstLine());
        EXPECT_EQ(other->caretColumn, static_cast<int>(first.size()) + 3);
        expectConsistent(document());
    }
}

// Inserting 1001 characters on an empty line works, but a further insert at column 1001 fails. The
// failure is reported through the script as InternalError 29512.
TEST_F(EditorTest, InsertingBeyondColumn1000IsAnInternalError) {
    open("");
    InsertChars(editor, 1001, 'x');
    ASSERT_EQ(caret(), (std::pair{1, 1001}));
    EXPECT_FALSE(InsertChars(editor, 1, 'y'));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"InternalError 29512"});
}

// Runs 200 edits at lines chosen by a stride of 37 modulo the current line count, cycling through
// split, join, insert and delete. Consistency is checked every 50 steps, so positions and counts
// must stay right as the line count changes.
TEST_F(EditorTest, LineNumbersStayRightThroughEditsAnywhere) {
    std::string source;
    for (int i = 1; i <= 50; ++i)
        source += "line " + std::to_string(i) + "\n";
    open(source);
    for (int step = 0; step < 200; ++step) {
        const int line = 1 + (step * 37) % document().lineCount;
        setCaret(line, step % 3);
        switch (step % 4) {
        case 0:
            SplitLine(editor);
            break;
        case 1:
            JoinLines(editor);
            break;
        case 2:
            InsertChars(editor, 20, 'q');
            break;
        default:
            DeleteChars(editor, 9, false);
            break;
        }
        if (step % 50 == 49)
            expectConsistent(document());
    }
}

TEST_F(EditorTest, ScreenColumnsExpandTabs) {
    // For "abcd\tx" with tab size 4, the tab at index 4 runs to column 8, so index 5 is column 8.
    // An index past the end, 9 in "abc", gives the text's length, 3. The inverse maps back to the
    // index clamped to the length.
    const std::tuple<const char*, int, int, int> cases[] = {
        // text, index, tab size, screen column
        {"a\tb", 2, 4, 4},  {"\t\tx", 2, 4, 8}, {"abcd\tx", 5, 4, 8},
        {"ab\tx", 3, 8, 8}, {"abc", 9, 4, 3},
    };
    for (const auto& [text, index, tabSize, column] : cases) {
        EXPECT_EQ(ScreenColumn(text, index, tabSize), column) << text;
        EXPECT_EQ(IndexAtScreenColumn(text, column, tabSize),
                  std::min<int>(index, std::strlen(text)))
            << text;
    }
    EXPECT_EQ(IndexAtScreenColumn("a\tb", 2, 4), 2) << "inside a tab: the index after it";
}

} // namespace
} // namespace scrib::testing
