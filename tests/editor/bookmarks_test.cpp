/*
 * Tests the editor's bookmark list and its keyboard templates. A bookmark belongs to a line in a
 * view; the list is ordered newest first and keeps an index of the current entry, which set,
 * advance, makeCurrent and remove update. A parameterised suite applies one edit per case to a
 * five-line text and checks which line text the bookmark ends up on, or that the bookmark is gone.
 * The last tests check that templates are found by letter in either case and that inserting one
 * can be undone as a single step.
 */
#include "editor/text/block.h"
#include "editor/text/bookmarks.h"
#include "editor/text/document_list.h"
#include "editor/text/keyboard_templates.h"
#include "editor/text/primitives.h"
#include "editor/text/typing.h"
#include "editor/text/undo.h"
#include "tests/editor/editor_fixture.h"

#include <functional>

namespace scrib::testing {
namespace {

// at and reopen are public because the edit lambdas of the parameterised cases receive a
// BookmarksTest& and cannot reach the protected setCaret and open.
class BookmarksTest : public EditorTest {
public:
    // For the edits of the table below.
    void at(int line, int column) { setCaret(line, column); }
    void reopen(std::string_view bytes) { open(bytes); }

protected:
    Bookmarks& bookmarks() { return editor.bookmarks; }
    // Column 2 puts the caret inside the line, not at its start; the assertion stops the test if
    // set refuses the line.
    void setAt(int line) {
        setCaret(line, 2);
        ASSERT_TRUE(bookmarks().set(editor));
    }
    // The text of each bookmarked line, newest first.
    std::vector<std::string> marked() { return bookmarks().texts(); }
};

TEST_F(BookmarksTest, ALineHoldsOneBookmarkAndTheNewestComesFirst) {
    open("one\ntwo\nthree\n");
    setAt(1);
    setAt(3);
    setAt(1);
    EXPECT_EQ(marked(), (std::vector<std::string>{"three", "one"}));
    EXPECT_EQ(bookmarks().current(), 1u) << "setting again makes it current";
    setCaret(4, 0);
    EXPECT_FALSE(bookmarks().set(editor)) << "the end of the text is no line";
}

TEST_F(BookmarksTest, GotoNextGoesRoundTheListAcrossDocuments) {
    open("a1\na2\n", "a.txt");
    setAt(2);
    EditView* first = editor.activeView;
    open("b1\nb2\nb3\n", "b.txt");
    setAt(3);
    EXPECT_EQ(bookmarks().advance(), 1u) << "from the newest to the older";
    // Going to a bookmark in the other document makes that document's view active and puts the
    // caret at column 0 of the bookmarked line; a second call with the caret already there returns
    // false.
    ASSERT_TRUE(GotoBookmark(editor, bookmarks().list()[1]));
    EXPECT_EQ(editor.activeView, first);
    EXPECT_EQ(caret(), (std::pair{2, 0}));
    EXPECT_FALSE(GotoBookmark(editor, bookmarks().list()[1])) << "already there";
    EXPECT_EQ(bookmarks().advance(), 0u) << "the last wraps to the first";
    GotoBookmark(editor, bookmarks().list()[0]);
    EXPECT_EQ(document().name, path("b.txt"));
    EXPECT_EQ(caret(), (std::pair{3, 0}));
}

// Each case bookmarks line 3 ("three") of a five-line text with the caret at
// (2, 1), edits, and names the text of the line the bookmark is on afterwards
// (empty: the bookmark is gone).
struct EditCase {
    const char* name;
    std::function<void(BookmarksTest&, Editor&)> edit;
    std::string markedText;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
    return out << c.name;
}

class BookmarkEditTest : public BookmarksTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(BookmarkEditTest, TheBookmarkFollowsItsLine) {
    open("one\ntwo\nthree\nfour\nfive\n");
    setAt(3);
    setCaret(2, 1);
    GetParam().edit(*this, editor);
    const std::vector<std::string> texts = marked();
    // The streamed front() runs only when the expectation fails, that is when texts is not empty.
    if (GetParam().markedText.empty())
        EXPECT_TRUE(texts.empty()) << texts.front();
    else
        EXPECT_EQ(texts, std::vector<std::string>{GetParam().markedText});
}

INSTANTIATE_TEST_SUITE_P(
    Edits, BookmarkEditTest,
    ::testing::Values(EditCase{"LinesInsertedAbove",
                               [](BookmarksTest&, Editor& e) {
                                   for (int i = 0; i < 3; ++i)
                                       SplitLine(e);
                               },
                               "three"},
                      EditCase{"BreakAtItsStart",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 0);
                                   SplitLine(e);
                               },
                               "three"},
                      EditCase{"BreakInItsMiddle",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 2);
                                   SplitLine(e);
                               },
                               "th"},
                      EditCase{"LineGrownIntoANewRecord",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 5);
                                   InsertChars(e, 300, 'x');
                               },
                               std::string("three") + std::string(300, 'x')},
                      EditCase{"JoinedToTheLineAbove",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(2, 3);
                                   JoinLines(e);
                               },
                               "twothree"},
                      EditCase{"NextLineJoinedToIt",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 5);
                                   JoinLines(e);
                               },
                               "threefour"},
                      EditCase{"LineDeleted",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 0);
                                   // Six characters are "three" with its newline, so the whole
                                   // line goes and takes its bookmark with it.
                                   DeleteChars(e, 6, false);
                               },
                               ""},
                      EditCase{"EmptiedAndJoinedFromAbove",
                               [](BookmarksTest& t, Editor& e) {
                                   t.at(3, 0);
                                   DeleteChars(e, 5, false);
                                   t.at(2, 3);
                                   JoinLines(e);
                               },
                               ""},
                      EditCase{"TextReloaded", [](BookmarksTest& t, Editor&) { t.reopen("x\n"); },
                               ""}));

// Newest first, the list is [three, two, one]; makeCurrent(1) picks "two". Removing an older entry
// keeps the index, while removing the current one moves current to index 0.
TEST_F(BookmarksTest, DeletingMovesTheCurrentBookmarkToTheHead) {
    open("one\ntwo\nthree\n");
    setAt(1);
    setAt(2);
    setAt(3);
    bookmarks().makeCurrent(1);
    bookmarks().remove(2);
    EXPECT_EQ(bookmarks().current(), 1u) << "an older one went";
    bookmarks().remove(1);
    EXPECT_EQ(bookmarks().current(), 0u) << "the current one went";
    EXPECT_EQ(marked(), (std::vector<std::string>{"three"}));
    bookmarks().remove(0);
    // With the list empty, current and advance both have no value.
    EXPECT_FALSE(bookmarks().current());
    EXPECT_FALSE(bookmarks().advance());
}

// Both views show the same document; closing the second view removes the bookmark set through it
// and keeps the one set in the first.
TEST_F(BookmarksTest, ClosingAViewTakesItsBookmarks) {
    open("one\ntwo\n", "a.txt");
    setAt(1);
    EditView* second = openSecondView();
    editor.activeView = second;
    setAt(2);
    ASSERT_TRUE(CloseView(editor, second));
    EXPECT_EQ(marked(), (std::vector<std::string>{"one"}));
}

using KeyboardTemplateTest = EditorTest;

// FindTemplate returns a pointer into the vector it was given, or nullptr when no letter matches.
TEST_F(KeyboardTemplateTest, TemplatesAreFoundByEitherCaseOfTheirLetter) {
    const std::vector<KeyboardTemplate> templates{{"f", "for", 0}, {"W", "while", 0}};
    EXPECT_EQ(FindTemplate(templates, 'F'), &templates[0]);
    EXPECT_EQ(FindTemplate(templates, 'w'), &templates[1]);
    EXPECT_EQ(FindTemplate(templates, 'x'), nullptr);
}

// The third template field is the caret offset in the inserted text, so the caret ends at (1, 5);
// the insertion is one undo record, and undoing it brings the caret back to (1, 0).
TEST_F(KeyboardTemplateTest, ATemplateLeavesTheCaretAtItsPosition) {
    open("int x;\n", "t.c");
    setCaret(1, 0);
    InsertTemplate(editor, {"f", "for (;;) {\n}\n", 5});
    EXPECT_EQ(text(), "for (;;) {\n}\nint x;");
    EXPECT_EQ(caret(), (std::pair{1, 5}));
    Undo(editor);
    EXPECT_EQ(text(), "int x;") << "one record";
    EXPECT_EQ(caret(), (std::pair{1, 0}));
}

} // namespace
} // namespace scrib::testing
