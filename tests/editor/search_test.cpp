/*
 * Drives the editor's search and replace entry points on documents opened through the EditorTest
 * fixture. Each test sets the caret, fills the shared SearchState's pattern, replacement and
 * flags, and calls one entry point. It then checks the caret, the mark, the text or the undo log.
 * Confirmation is simulated by a callback that logs where it was asked and returns scripted
 * answers in order.
 */
#include "editor/regex/regex.h"
#include "editor/search/replace.h"
#include "editor/search/search_state.h"
#include "editor/search/text_search.h"
#include "tests/editor/editor_fixture.h"

#include <deque>

namespace scrib::testing {
namespace {

using namespace find_flag;

// state lives as long as the test, so successive calls continue from the caret the previous one
// left.
struct SearchTest : EditorTest {
    SearchState state;

    // Searches `pattern` with `flags`; the selected text in reading order, or "-".
    std::string find(const std::string& pattern, std::uint16_t flags) {
        state.pattern = pattern;
        state.flags = flags;
        if (!SearchPlain(editor, state))
            return "-";
        // The caret where the search left it, written as line:column.
        return std::to_string(caret().first) + ":" + std::to_string(caret().second);
    }
    // The deque is copied into a mutable lambda. Each call records the caret at the moment of
    // asking in `asked` and pops the next answer, so the queue must hold one answer per question.
    ConfirmReplace answers(std::deque<ReplaceAnswer> queue) {
        return [this, queue]() mutable {
            asked.push_back(caret());
            const ReplaceAnswer answer = queue.front();
            queue.pop_front();
            return answer;
        };
    }
    // Caret positions at which confirmation was requested, in order. Tests clear it between
    // series.
    std::vector<std::pair<int, int>> asked;
};

// In "abc xabc" the matches span 0..3 and 5..8. From column 8 the backward search takes the one
// ending at the caret and leaves the caret at 5. From column 7 that match reaches past the caret,
// so the search falls back to 0.
TEST_F(SearchTest, PlainSearchFindsTheRightOccurrence) {
    open("print integer int\nabc xabc\nab\nc abc\n");
    struct Case {
        std::pair<int, int> caret;
        std::string pattern;
        std::uint16_t flags;
        std::string found; // caret after the match: line:column
    } cases[] = {
        {{1, 0}, "int", Forwards, "1:5"},               // inside "print"
        {{1, 0}, "int", Forwards | WholeWords, "1:17"}, // not "print", not "integer"
        {{1, 0}, "INT", Forwards | IgnoreCase, "1:5"},
        {{1, 0}, "INT", Forwards, "-"},
        {{2, 8}, "abc", Backwards, "2:5"},  // ends before the caret: the caret at its start
        {{2, 7}, "abc", Backwards, "2:0"},  // the one ending at the caret is not whole
        {{1, 0}, "ab\nc", Forwards, "4:1"}, // across a line end
        {{4, 5}, "xabc", Forwards, "-"},
        {{4, 5}, "xabc", Wrap, "2:8"}, // only above the caret: found around the end
    };
    for (const auto& c : cases) {
        setCaret(c.caret.first, c.caret.second);
        // Clears any selection left by the previous case, so each find starts without a mark.
        view().markLine = nullptr;
        EXPECT_EQ(find(c.pattern, c.flags), c.found)
            << c.pattern << " from " << c.caret.first << ":" << c.caret.second;
    }
}

// A forward match puts the mark at its start (0) and the caret at its end (3). A backward match
// puts the caret at the start (8) and the mark at the end (11).
TEST_F(SearchTest, TheMatchIsSelectedInReadingOrder) {
    open("one two one\n");
    setCaret(1, 0);
    ASSERT_EQ(find("one", Forwards), "1:3");
    EXPECT_EQ(view().markColumn, 0);
    ASSERT_EQ(find("one", Forwards), "1:11");
    ASSERT_EQ(find("one", Backwards), "1:8");
    EXPECT_EQ(view().markColumn, 11);
    // Around the end, the only match is found again only after a full round.
    open("only here\nlast\n", "wrap.txt");
    setCaret(2, 0);
    EXPECT_EQ(find("here", Wrap), "1:9");
    EXPECT_EQ(find("here", Wrap), "1:9");
}

TEST_F(SearchTest, RegularExpressionsSearchForwardsLineByLine) {
    open("x = 1;\ncount = 42;\nlast = 7;\n");
    setCaret(1, 3);
    RegularExpression number("[0-9]+");
    state.flags = Forwards | Regex;
    ASSERT_TRUE(SearchPattern(editor, state, number));
    EXPECT_EQ(caret(), std::make_pair(1, 5));
    EXPECT_EQ(view().markColumn, 4);
    ASSERT_TRUE(SearchPattern(editor, state, number));
    EXPECT_EQ(caret(), std::make_pair(2, 10));
    setCaret(3, 8);
    EXPECT_FALSE(SearchPattern(editor, state, number));
    state.flags = Wrap | Regex;
    ASSERT_TRUE(SearchPattern(editor, state, number));
    EXPECT_EQ(caret(), std::make_pair(1, 5));
}

TEST_F(SearchTest, PlainReplaceAsksForEachMatchAndKeepsTheView) {
    open("a a a a\nb a\n");
    setCaret(1, 2);
    state.pattern = "a";
    state.replacement = "xy";
    state.flags = Forwards | Confirm;
    const int count = ReplacePlain(
        editor, state, answers({ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::All}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(text(), "a xy a xy\nb xy");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 3}, {1, 6}, {1, 8}}));
    EXPECT_EQ(caret(), std::make_pair(1, 2));

    // Wrap with Confirm: the first "xy", at the caret, is replaced. Cancel then stops the series
    // with one replacement.
    asked.clear();
    state.flags = Wrap | Confirm;
    state.replacement = "a";
    state.pattern = "xy";
    EXPECT_EQ(ReplacePlain(editor, state, answers({ReplaceAnswer::Yes, ReplaceAnswer::Cancel})), 1);
    EXPECT_EQ(text(), "a a a xy\nb xy");
}

TEST_F(SearchTest, WrappedReplaceStopsWhereItBeganEvenWhenTheTextGrows) {
    open("a a\na\n");
    setCaret(1, 2);
    state.pattern = "a";
    state.replacement = "aa";
    state.flags = Wrap;
    EXPECT_EQ(ReplacePlain(editor, state, {}), 3);
    EXPECT_EQ(text(), "aa aa\naa");
}

// "x*" replaces the empty match before each letter but not the one after 'c', since an empty match
// at the end is refused. "o$" hits only "two" because "one" ends in 'e'.
TEST_F(SearchTest, RegularExpressionReplaceCountsAndMovesOnAfterEmptyMatches) {
    struct Case {
        std::string text, pattern, replacement, result;
        int count;
    } cases[] = {
        {"aaa\n", "a", "b", "bbb", 3},
        {"aaa\n", "a", "", "", 3},
        {"abc\n", "x*", "-", "-a-b-c", 3},
        {"f(1, 22)\n", "([0-9]+)", "<\\1>", "f(<1>, <22>)", 2},
        {"one\ntwo\n", "o$", "O", "one\ntwO", 1},
    };
    for (const auto& c : cases) {
        // The file name is built from the count and the pattern's first character, so each case
        // opens its own document.
        open(c.text, "re" + std::to_string(c.count) + c.pattern.substr(0, 1) + ".txt");
        setCaret(1, 0);
        state.flags = Forwards | Regex;
        state.replacement = c.replacement;
        EXPECT_EQ(ReplacePattern(editor, state, RegularExpression(c.pattern), {}), c.count)
            << c.pattern;
        EXPECT_EQ(text(), c.result) << c.pattern;
    }
}

// A whole series leaves one record on top of the log. UndoReplaceSeries reverses every replacement
// in it and leaves the log empty, for plain and regular expression replaces alike.
TEST_F(SearchTest, UndoTakesBackAWholeSeriesOfReplacements) {
    open("cat cat\ncat\n");
    setCaret(1, 0);
    state.pattern = "cat";
    state.replacement = "dog!";
    state.flags = Forwards;
    ASSERT_EQ(ReplacePlain(editor, state, {}), 3);
    ASSERT_EQ(text(), "dog! dog!\ndog!");
    UndoReplaceSeries(editor, editor.undoLog.takeLast());
    EXPECT_EQ(text(), "cat cat\ncat");
    EXPECT_TRUE(editor.undoLog.empty());

    setCaret(1, 0);
    state.flags = Forwards | Regex;
    state.replacement = "x";
    ASSERT_EQ(ReplacePattern(editor, state, RegularExpression("c(a)t"), {}), 3);
    ASSERT_EQ(text(), "x x\nx");
    UndoReplaceSeries(editor, editor.undoLog.takeLast());
    EXPECT_EQ(text(), "cat cat\ncat");
    EXPECT_TRUE(editor.undoLog.empty());
}

TEST_F(SearchTest, SeriesTooLongOrPartlyLostAreNotTakenBackHalfway) {
    // 300 replacements are more than a series may record: none of them stays in the log.
    open(std::string(300, 'a') + "\n");
    setCaret(1, 0);
    state.pattern = "a";
    state.replacement = "b";
    state.flags = Forwards;
    ASSERT_EQ(ReplacePlain(editor, state, {}), 300);
    EXPECT_TRUE(editor.undoLog.empty());
    state.flags = Forwards | Regex;
    ASSERT_EQ(ReplacePattern(editor, state, RegularExpression("b"), {}), 300);
    EXPECT_TRUE(editor.undoLog.empty());

    // A series whose first records were pushed out of the log by later actions.
    open(std::string(200, 'a') + "\n", "lost.txt");
    setCaret(1, 0);
    state.flags = Forwards;
    ASSERT_EQ(ReplacePlain(editor, state, {}), 200);
    // The 60 pushes and takes leave the series record on top again. Undoing it must change nothing
    // and report exactly one internal error.
    for (int i = 0; i < 60; ++i)
        editor.undoLog.push(UndoRecord{});
    for (int i = 0; i < 60; ++i)
        editor.undoLog.takeLast();
    UndoReplaceSeries(editor, editor.undoLog.takeLast());
    EXPECT_EQ(text(), std::string(200, 'b'));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Undo: internal error"});
}

} // namespace
} // namespace scrib::testing
