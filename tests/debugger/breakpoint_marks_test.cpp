// Saved breakpoints bound to the lines of an open document: they follow
// edits of the line list above and at their line, go back to the list when
// the document is closed, and are marked again when it is loaded.
#include "debugger/ui/breakpoint_marks.h"
#include "editor/text/document.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/primitives.h"
#include "editor/text/text_line.h"
#include "tests/editor/editor_fixture.h"

#include <functional>

namespace scrib::testing {
namespace {

constexpr std::string_view kText = "one\ntwo\nthree\nfour\nfive\nsix\n";

// Each test starts with kText open as main.c. The marks get three callbacks: the list of saved
// breakpoints, the open documents (only the active one), and a change notice that only counts
// calls.
class BreakpointMarksTest : public EditorTest {
protected:
    BreakpointMarksTest() {
        open(kText, "main.c");
        // The first callback dereferences inUse on each call. Pointing inUse at another vector
        // makes the marks stand for that list from then on.
        marks = std::make_unique<BreakpointMarks>(
            editor, [this]() -> std::vector<SavedBreakpoint>& { return *inUse; },
            [this] { return std::vector<Document*>{editor.activeDocument()}; },
            [this] { ++changes; });
    }

    // Walks the line list from the first line to the sentinel, numbering from 1, and collects the
    // lines with the breakpoint flag.
    std::vector<int> markedLines() {
        std::vector<int> lines;
        int number = 1;
        for (TextLine* line = document().firstLine(); line != document().sentinel;
             line = line->next, ++number)
            if (line->lineFlags & kLineBreakpoint)
                lines.push_back(number);
        return lines;
    }

    std::vector<SavedBreakpoint> saved;
    std::vector<SavedBreakpoint>* inUse = &saved; // the list the marks stand for
    std::unique_ptr<BreakpointMarks> marks;
    // Counts the change notices the marks send.
    int changes = 0;
};

TEST_F(BreakpointMarksTest, ToggleMarksAndSavesTheLine) {
    EXPECT_TRUE(marks->toggle(document(), 4));
    EXPECT_TRUE(marks->toggle(document(), 2));
    EXPECT_EQ(markedLines(), (std::vector<int>{2, 4}));
    // Saved entries keep the order of toggling (4, then 2), while markedLines is in line order.
    EXPECT_EQ(saved, (std::vector<SavedBreakpoint>{{path("main.c"), 4}, {path("main.c"), 2}}));

    EXPECT_FALSE(marks->toggle(document(), 4)) << "a second toggle removes it";
    EXPECT_EQ(markedLines(), (std::vector<int>{2}));
    EXPECT_EQ(saved, (std::vector<SavedBreakpoint>{{path("main.c"), 2}}));
    EXPECT_FALSE(marks->toggle(document(), 99)) << "no line there";
}

TEST_F(BreakpointMarksTest, TheSavedLineFollowsEdits) {
    struct Case {
        const char* edit;
        std::function<void()> apply;
        // In setCaret(line, column), lines count from 1 and columns from 0. (1, 3) is the end of
        // "one" and (3, 5) the end of "three".
        int line; // of the breakpoint set at line 4 afterwards; 0: dropped
    };
    const Case cases[] = {
        {"a line broken above",
         [this] {
             setCaret(2, 1);
             SplitLine(editor);
         },
         5},
        {"two lines inserted above",
         [this] {
             setCaret(1, 0);
             InsertLines(editor, "a\nb\n");
         },
         6},
        {"a line joined above",
         [this] {
             setCaret(1, 3);
             JoinLines(editor);
         },
         3},
        {"a whole line deleted above",
         [this] {
             setCaret(2, 0);
             DeleteChars(editor, 4, false);
         },
         3},
        {"its line joined to the one before: dropped",
         [this] {
             setCaret(3, 5);
             JoinLines(editor);
         },
         0},
        {"its line broken at its start",
         [this] {
             setCaret(4, 0);
             SplitLine(editor);
         },
         5},
        {"a line broken below",
         [this] {
             setCaret(5, 2);
             SplitLine(editor);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        ClearDocument(editor, document());
        saved.clear();
        OpenIntoActiveDocument(editor, path("main.c"));
        marks->toggle(document(), 4);
        changes = 0;
        c.apply();
        // The edit only sends a notice. The saved line changes only when update() reads the marks
        // back.
        EXPECT_EQ(changes, 1) << "one request for an update, however many lines changed";
        EXPECT_EQ(saved.at(0).line, 4) << "the list is read back only on update";
        marks->update();
        // A case line of 0 expects an empty list and no marked line.
        const std::vector<int> lines = c.line ? std::vector<int>{c.line} : std::vector<int>{};
        std::vector<SavedBreakpoint> expected;
        for (int line : lines)
            expected.push_back({path("main.c"), line});
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(markedLines(), lines);
    }
}

TEST_F(BreakpointMarksTest, ClosingKeepsTheLinesAndLoadingMarksThem) {
    saved = {{path("other.c"), 1}, {path("main.c"), 3}, {path("main.c"), 6}};
    // Only entries for main.c mark the open document; the entry for other.c is kept but marks
    // nothing.
    marks->markAll();
    EXPECT_EQ(markedLines(), (std::vector<int>{3, 6}));

    setCaret(1, 0);
    SplitLine(editor);
    ClearDocument(editor, document()); // closing: the lines are read back first
    EXPECT_EQ(saved, (std::vector<SavedBreakpoint>{
                         {path("other.c"), 1}, {path("main.c"), 4}, {path("main.c"), 7}}));

    OpenIntoActiveDocument(editor, path("main.c"));
    EXPECT_EQ(markedLines(), (std::vector<int>{4})) << "a breakpoint past the end is not marked";
    EXPECT_EQ(saved.size(), 3u) << "loading loses none";
}

// Opening a project while its file is open: the file shows the project's
// breakpoints at once, and only those.
TEST_F(BreakpointMarksTest, AnotherListReplacesTheMarksOfOpenDocuments) {
    marks->toggle(document(), 2);
    setCaret(1, 0);
    SplitLine(editor); // an edit of the former list, not yet read back
    std::vector<SavedBreakpoint> project{{path("main.c"), 5}, {path("other.c"), 1}};
    inUse = &project;
    marks->markAll();
    EXPECT_EQ(markedLines(), (std::vector<int>{5}));
    marks->update();
    EXPECT_EQ(project, (std::vector<SavedBreakpoint>{{path("main.c"), 5}, {path("other.c"), 1}}))
        << "the former list's edit does not reach this one";
    EXPECT_EQ(saved, (std::vector<SavedBreakpoint>{{path("main.c"), 2}}));

    setCaret(1, 0);
    SplitLine(editor);
    marks->update();
    EXPECT_EQ(project.at(0).line, 6) << "the new marks follow edits";
}

} // namespace
} // namespace scrib::testing
