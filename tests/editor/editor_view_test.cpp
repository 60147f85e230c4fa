/*
 * Tests of the editor's view layer on top of the EditorTest fixture. They cover keeping the caret
 * on screen, line and page scrolls, the scroll bar's scaling for long texts, word, Home and End
 * moves, extending a block from a mark, selecting an identifier, the status line and window title,
 * context menu contents, and cached span cursors for comments. Most tests open a generated text,
 * place the caret with setCaret, run one command, then check the caret, the top line or the view's
 * flags. Line numbers given to setCaret and lineAt count from 1 and columns from 0, as the
 * expected pairs show.
 */
#include "editor/language/comment_scan.h"
#include "editor/text/caret_moves.h"
#include "editor/text/primitives.h"
#include "editor/view/caret_commands.h"
#include "editor/view/context_menu_items.h"
#include "editor/view/span_cursor_cache.h"
#include "editor/view/status_line.h"
#include "editor/view/view_geometry.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

struct ViewGeometryTest : EditorTest {
    // A window of 10 rows showing lines 11 to 20 of 100.
    void SetUp() override {
        open(numberedLines(100));
        view().rows = 10;
        view().topLine = document().lineAt(11);
        setCaret(15, 0);
        UpdateView(editor, view(), 80);
    }
    // Reads the top line back as a number through the document, so tests can compare plain line
    // numbers.
    int top() { return document().lineNumberOf(view().topLine); }
};

TEST_F(ViewGeometryTest, TheCaretStaysVisibleWithTheLeastMovement) {
    struct Case {
        int caretLine;
        int top;
        PaintHint hint;
    } cases[] = {
        {20, 11, PaintHint::None},       // on the last row: nothing moves
        {21, 12, PaintHint::ScrollUp},   // just below: one line
        {10, 10, PaintHint::ScrollDown}, // just above: one line
        {60, 55, PaintHint::None},       // far: the caret goes to the middle row
        {3, 1, PaintHint::None},         // near the start: fewer lines above
    };
    for (const auto& c : cases) {
        // Every case starts from the same top line, so the expected top depends only on the caret
        // line.
        view().topLine = document().lineAt(11);
        setCaret(c.caretLine, 0);
        // Each case raises kRepaintCaretMoved before UpdateView, as a command that moved the caret
        // would.
        view().repaint |= kRepaintCaretMoved;
        const ViewChange change = UpdateView(editor, view(), 80);
        EXPECT_EQ(top(), c.top) << c.caretLine;
        EXPECT_EQ(change.hint, c.hint) << c.caretLine;
        EXPECT_EQ(view().caretRow, c.caretLine - c.top) << c.caretLine;
    }
}

// At width 20, 30 typed characters put the caret at column 30. The expected first column 11 leaves
// it on the last visible column, since 30 - 11 = 19. One more character shifts the view by one
// column only, and a caret back at column 0 brings the view back to column 0.
TEST_F(ViewGeometryTest, TypingPastTheRightEdgeShiftsJustEnough) {
    setCaret(15, 0);
    for (int i = 0; i < 30; ++i)
        InsertChars(editor, 1, 'x');
    UpdateView(editor, view(), 20);
    EXPECT_EQ(view().firstColumn, 30 - 20 + 1);
    InsertChars(editor, 1, 'y');
    UpdateView(editor, view(), 20);
    EXPECT_EQ(view().firstColumn, 31 - 20 + 1);
    // Setting caretColumn directly, without a command, is enough for the next UpdateView to scroll
    // back left.
    view().caretColumn = 0;
    UpdateView(editor, view(), 20);
    EXPECT_EQ(view().firstColumn, 0);
}

TEST_F(ViewGeometryTest, LineScrollsMoveTheTextAndKeepTheCaretInside) {
    setCaret(11, 4); // on the top row
    ASSERT_TRUE(ScrollLines(editor, view(), ScrollAction::LineDown));
    EXPECT_EQ(top(), 12);
    EXPECT_EQ(caret(), std::make_pair(12, 4)); // pushed down with the top row
    EXPECT_TRUE(view().repaint & kSmoothScrollUp);

    // With the caret in the middle of the window, LineUp moves only the text and leaves the caret
    // where it is.
    setCaret(15, 2);
    ASSERT_TRUE(ScrollLines(editor, view(), ScrollAction::LineUp));
    EXPECT_EQ(top(), 11);
    EXPECT_EQ(caret(), std::make_pair(15, 2));

    view().topLine = document().lineAt(1);
    setCaret(5, 0);
    EXPECT_FALSE(ScrollLines(editor, view(), ScrollAction::LineUp));
}

TEST_F(ViewGeometryTest, PagesKeepTheCaretRowAndStopAtTheEnds) {
    setCaret(13, 3); // row 2
    view().markLine = view().caretLine;
    ASSERT_TRUE(ScrollLines(editor, view(), ScrollAction::PageDown, 2));
    EXPECT_EQ(top(), 11 + 2 * 8);
    EXPECT_EQ(caret(), std::make_pair(29, 3));
    EXPECT_EQ(view().markLine, nullptr);
    ASSERT_TRUE(ScrollLines(editor, view(), ScrollAction::PageUp, 9));
    EXPECT_EQ(top(), 1);
    EXPECT_FALSE(ScrollLines(editor, view(), ScrollAction::PageUp));
}

TEST_F(EditorTest, TheScrollBarHidesForShortTextsAndCountsTensBeyond32765Lines) {
    open(numberedLines(5));
    EXPECT_EQ(ScrollBarFor(document(), 10, view().caretLine).maximum, 0);
    open(numberedLines(40000), "big.txt");
    setCaret(25000, 0);
    const ScrollBarState bar = ScrollBarFor(document(), 10, view().caretLine);
    EXPECT_EQ(bar.minimum, 1);
    EXPECT_EQ(bar.maximum, 4001);
    EXPECT_EQ(bar.position, 2500);
    view().rows = 10;
    ASSERT_TRUE(ScrollLines(editor, view(), ScrollAction::Thumb, 1234));
    EXPECT_EQ(caret().first, 12340);
}

// Moving right skips the identifier under the caret and the run of other characters after it, and
// stops at the next identifier's start. From a line's last identifier it goes to the next line's
// first identifier, and an empty line's end is a stop of its own. Moving left goes to the start of
// the identifier before the caret. From a line's start it goes to just after the last identifier
// above, so column 23 after "b".
TEST_F(EditorTest, WordMovesStopAtIdentifiersAndCrossLines) {
    open("int count = max_of(a, b);\n  x\n\nend\n");
    struct Case {
        std::pair<int, int> from;
        bool right;
        std::pair<int, int> to;
    } cases[] = {
        {{1, 0}, true, {1, 4}},   // over "int" and the blank
        {{1, 4}, true, {1, 12}},  // over "count", the blank run, then " = "
        {{1, 12}, true, {1, 19}}, // "max_of" then "("
        {{1, 22}, true, {2, 2}},  // the end of the line: the next line's first identifier
        {{2, 2}, true, {3, 0}},   // an empty line: its end
        {{1, 12}, false, {1, 4}}, // back to the start of "count"
        {{1, 5}, false, {1, 4}},
        {{2, 0}, false, {1, 23}}, // after the last identifier of the line above
    };
    for (const auto& c : cases) {
        setCaret(c.from.first, c.from.second);
        EXPECT_TRUE(c.right ? WordRight(editor) : WordLeft(editor));
        EXPECT_EQ(caret(), c.to) << c.from.first << ":" << c.from.second;
    }
    // At the very start of the text WordLeft has nowhere to go and reports false.
    setCaret(1, 0);
    EXPECT_FALSE(WordLeft(editor));
}

// Home first goes to the first non-blank column, 4, then to column 0. It does not toggle back: at
// column 0 it reports false. End succeeds once and then reports false at the line's end.
TEST_F(EditorTest, HomeGoesToTheTextThenToColumnZero) {
    open("    call();\n");
    setCaret(1, 8);
    EXPECT_TRUE(HomeKey(editor));
    EXPECT_EQ(caret().second, 4);
    EXPECT_TRUE(HomeKey(editor));
    EXPECT_EQ(caret().second, 0);
    EXPECT_FALSE(HomeKey(editor)); // before the text already
    EXPECT_TRUE(EndKey(editor));
    EXPECT_FALSE(EndKey(editor));
}

TEST_F(EditorTest, ExtendingKeepsTheBlockFromTheMark) {
    open("abc\ndef\nghi\n");
    setCaret(1, 1);
    ASSERT_TRUE(ExtendSelection(editor, Extension::Right));
    ASSERT_TRUE(ExtendSelection(editor, Extension::Down));
    EXPECT_EQ(document().lineNumberOf(view().markLine), 1);
    EXPECT_EQ(view().markColumn, 1);
    EXPECT_EQ(caret(), std::make_pair(2, 2));
    // Moving back onto the mark leaves an empty block, which is dropped entirely, so markLine
    // becomes null.
    ExtendSelection(editor, Extension::Up);
    ExtendSelection(editor, Extension::Left);
    EXPECT_EQ(view().markLine, nullptr) << "back on the mark: no block";

    setCaret(3, 0);
    EXPECT_FALSE(ExtendSelection(editor, Extension::Down)); // the last line
    EXPECT_EQ(view().markLine, nullptr);
    ExtendSelection(editor, Extension::TextStart);
    EXPECT_EQ(caret(), std::make_pair(1, 0));
    EXPECT_EQ(document().lineNumberOf(view().markLine), 3);
}

// "total_count" spans columns 4 to 14, so the caret goes to its first column and the mark just
// past its end, 15. A click on '=' at column 2 selects nothing and reports false.
TEST_F(EditorTest, ADoubleClickSelectsTheIdentifier) {
    open("x = total_count + 1;\n");
    setCaret(1, 8);
    ASSERT_TRUE(SelectIdentifier(editor));
    EXPECT_EQ(view().caretColumn, 4);
    EXPECT_EQ(view().markColumn, 15);
    setCaret(1, 2);
    EXPECT_FALSE(SelectIdentifier(editor));
}

// The status shows the enclosing function, then line:column. The column is 1-based and counted in
// screen positions, so index 1, just after a tab, is column 5. Outside any function only the
// position appears, and a modified document adds " *".
TEST_F(EditorTest, StatusTextAndTitleShowFunctionPositionAndModifiedMark) {
    open("int f(void)\n{\n\treturn 1;\n}\n", "prog.c");
    setCaret(3, 1);
    EXPECT_EQ(StatusText(editor), "f 3:5"); // the tab takes four columns
    setCaret(1, 0);
    InsertChars(editor, 1, ' ');
    setCaret(5, 0);
    EXPECT_EQ(StatusText(editor), "5:1 *");
    // The title is the file name followed by the modified mark. It is the bare name when given the
    // document's own directory, and the path() form for another directory.
    EXPECT_EQ(WindowTitle(document(), dir.path().string()), "prog.c*");
    EXPECT_EQ(WindowTitle(document(), "/elsewhere"), path("prog.c") + "*");
}

TEST(ContextMenu, ItemsFollowWhatLiesUnderTheClick) {
    // Turns the items into their captions and writes a separator, which has empty text, as "-" so
    // whole lists compare as strings.
    auto texts = [](const ContextMenuSituation& situation) {
        std::vector<std::string> result;
        for (const auto& item : ContextMenuItems(situation))
            result.push_back(item.text.empty() ? "-" : item.text);
        return result;
    };
    ContextMenuSituation brace;
    brace.hasLanguage = true;
    brace.charAtCaret = '{';
    brace.fileName = "main.c";
    EXPECT_EQ(texts(brace),
              (std::vector<std::string>{"Goto matching brace", "Globals in main.c",
                                        "Functions in main.c", "-", "Metrics for main.c",
                                        "Edit description of main.c", "Properties"}));
    // A click beyond the line's text drops the brace item, so the list starts with the file-wide
    // entries.
    brace.clickBeyondText = true;
    EXPECT_EQ(texts(brace).front(), "Globals in main.c");

    // A keyword under the caret brings keyword items, such as "Show cases" for switch. A known
    // enclosing function adds its own section between separators.
    ContextMenuSituation keyword;
    keyword.hasLanguage = true;
    keyword.charAtCaret = 's';
    keyword.word = "switch";
    keyword.wordIsKeyword = true;
    keyword.function = "main";
    keyword.fileName = "main.c";
    EXPECT_EQ(texts(keyword),
              (std::vector<std::string>{"Show cases", "-", "Locals in main",
                                        "Edit description of main", "-", "Metrics for main.c",
                                        "Edit description of main.c", "Properties"}));

    // A word on a line starting with #if, with a help database and a running debugger, gets the
    // full set of identifier items. The "Show definition" item carries param -2, and the list ends
    // with "Evaluate expression".
    ContextMenuSituation word;
    word.hasLanguage = true;
    word.charAtCaret = 'c';
    word.word = "count";
    word.lineStartsWithIf = true;
    word.helpDatabaseConfigured = true;
    word.debugging = true;
    const auto items = ContextMenuItems(word);
    EXPECT_EQ(items[0].text, "Goto matching #endif");
    EXPECT_EQ(items[1].text, "Goto definition of count");
    EXPECT_EQ(items[2].text, "Show definition of count");
    EXPECT_EQ(items[2].param, -2);
    EXPECT_EQ(items[3].text, "Usage of count");
    EXPECT_EQ(items[4].text, "Documentation for count");
    EXPECT_EQ(items[5].text, "Show value of count");
    EXPECT_EQ(items.back().text, "Evaluate expression");

    // A default situation has no language and leaves only Properties.
    ContextMenuSituation plain; // a document without a language
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"Properties"}));
}

TEST_F(EditorTest, RememberedSpanCursorsAgreeWithAWalkFromTheTop) {
    // Comments over one line, over several, and several on one line, all through the file.
    std::string text;
    // Every 7th iteration writes two lines: a comment over both and a second comment on the same
    // line. Every 5th adds a line comment. Over 6000 iterations this produces well over 1000 spans
    // spread through the file.
    for (int i = 1; i <= 6000; ++i)
        text += i % 7 == 0   ? "/* a\n b */ int x; /* c */\n"
                : i % 5 == 0 ? "int y; // d\n"
                             : "int z;\n";
    open(text, "spans.c");
    SpanCursorCache cache(editor);
    // Rescans the comments so the spans match the current text. Then it compares the cache's
    // cursor for a line with SpanCursorAt's cursor for the same line; both the span index and the
    // open state must agree.
    const auto agree = [&](int number) {
        ScanComments(editor, document());
        const TextLine* line = document().lineAt(number);
        const SpanCursor expected = SpanCursorAt(document(), line);
        const SpanCursor cached = cache.cursorAt(document(), line);
        EXPECT_EQ(cached.index, expected.index) << "line " << number;
        EXPECT_EQ(cached.open, expected.open) << "line " << number;
    };
    // The numbers come out of order: neighbours such as 8 and 9 or 5000 and 5001, and jumps back
    // such as 6900 to 3. Lookups therefore go both forward and backward from earlier ones.
    for (int number : {1, 8, 9, 1500, 5000, 5001, 2047, 2049, 6900, 3, 4096})
        agree(number);
    // Guards that the generated text really produced many spans, so the lookups above were not
    // trivial.
    ASSERT_GT(document().commentSpans.size(), 1000u);
    // An edit above the remembered places opens a comment that runs on.
    setCaret(1, 0);
    InsertChars(editor, 1, '/');
    InsertChars(editor, 1, '*');
    // Lines whose cursors were looked up before the edit must now agree with a scan in which the
    // new comment runs on.
    for (int number : {2, 4096, 6000})
        agree(number);
    // Lines split and joined below them.
    setCaret(3000, 2);
    SplitLine(editor);
    for (int number : {2999, 3001, 5000})
        agree(number);
}

} // namespace
} // namespace scrib::testing
