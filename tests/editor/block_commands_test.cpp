/*
 * Tests commands that rewrite or move through the structure of the text: changing leading tabs to
 * spaces and back from the caret line downwards, centring the view on the caret, finding brace
 * blocks in C while skipping comments, strings and directives, marking the innermost block, and
 * jumping to the partner of a bracket, comment delimiter or #if line. Every test opens its text
 * through the editor fixture and checks the text, the caret or the view afterwards.
 */
#include "editor/text/brace_blocks.h"
#include "editor/text/goto_matching.h"
#include "editor/text/line_commands.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

// The results imply a tab width of 4: six spaces become one tab plus two spaces, and "\t  x"
// becomes six spaces. Only the leading run of a line changes, so the tab between x and y stays.
TEST_F(EditorTest, TabsAndSpacesRewriteLeadingRunsFromTheCaretLine) {
    struct Case {
        const char* source;
        bool toTabs;
        const char* result;
    };
    const Case cases[] = {
        {"      x\n", true, "\t  x"},
        {"   x\n", true, "   x"}, // shorter than a tab, and no tab in it
        {" \tx\n", true, "\tx"},
        {"\t  x\n", false, "      x"},
        {"\t\tx\ty\n", false, "        x\ty"},
        {"    x\n", false, "    x"},
    };
    for (const Case& c : cases) {
        open(c.source);
        c.toTabs ? SpacesToTabs(editor) : TabsToSpaces(editor);
        EXPECT_EQ(text(), c.result) << c.source;
    }

    open("\ta\n\tb\n\tc\n");
    setCaret(2, 1);
    TabsToSpaces(editor);
    EXPECT_EQ(text(), "\ta\n    b\n    c") << "lines above the caret stay";
    EXPECT_EQ(caret(), (std::pair{2, 4})) << "the caret keeps its screen column";
}

TEST_F(EditorTest, RecenterPutsTheCaretOnTheMiddleRow) {
    std::string source;
    for (int i = 1; i <= 40; ++i)
        source += std::to_string(i) + "\n";
    open(source);
    view().rows = 10;
    setCaret(20, 0);
    Recenter(editor);
    EXPECT_EQ(view().topLine, document().lineAt(15));
    EXPECT_EQ(view().caretRow, 5);
    setCaret(3, 0);
    Recenter(editor);
    EXPECT_EQ(view().topLine, document().firstLine()) << "as far as the text allows";
    EXPECT_EQ(view().caretRow, 2);
}

// The braces in the comment, the string and the #define line must all be skipped, which leaves two
// blocks.
const char* const kBlocks = "int f(void)\n"
                            "{\n"
                            "    if (a) { /* } */\n"
                            "        x = \"{\";\n"
                            "    }\n"
                            "#define OPEN {\n"
                            "}\n";

TEST_F(EditorTest, BraceBlocksSkipCommentsStringsAndDirectives) {
    open(kBlocks, "b.c");
    const std::vector<BraceBlock> blocks = FindBraceBlocks(document());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].openNumber, 2);
    EXPECT_EQ(blocks[0].closeNumber, 7);
    EXPECT_EQ(blocks[0].depth, 0);
    EXPECT_EQ(blocks[1].openNumber, 3);
    EXPECT_EQ(blocks[1].openColumn, 12);
    EXPECT_EQ(blocks[1].closeNumber, 5);
    EXPECT_EQ(blocks[1].closeColumn, 5);
    EXPECT_EQ(blocks[1].depth, 1);
}

TEST_F(EditorTest, MarkBlockSelectsTheInnermostBlockAroundTheCaretLine) {
    open(kBlocks, "b.c");
    setCaret(4, 0);
    ASSERT_TRUE(MarkBlock(editor));
    EXPECT_EQ(view().markLine, document().lineAt(3));
    EXPECT_EQ(view().markColumn, 12);
    EXPECT_EQ(caret(), (std::pair{5, 5}));
    setCaret(1, 0);
    EXPECT_FALSE(MarkBlock(editor));
}

TEST_F(EditorTest, GotoMatchingFindsThePartner) {
    struct Case {
        const char* source;
        int line, column;     // caret
        int toLine, toColumn; // where it goes
    };
    const Case cases[] = {
        {"f(a, (b), \")\") + 1;\n", 1, 1, 1, 13},
        {"f(a, (b), \")\") + 1;\n", 1, 13, 1, 1},
        {"{\n  /* } */ x;\n  '}';\n}\n", 1, 0, 4, 0},
        {"{\n  x = \"{\";\n  // {\n}\n", 4, 0, 1, 0},
        {"{ a[1] }\n", 1, 3, 1, 5},
        {"x = 1; { y; }\n", 1, 0, 1, 12},
        {"#if A\n#ifdef B\n#endif\n#endif\n", 1, 0, 4, 0},
        {"#if A\n#ifdef B\n#endif\n#endif\n", 4, 0, 1, 0},
        {"a /* c\n d */ b\n", 1, 2, 2, 4},
        {"a /* c\n d */ b\n", 2, 4, 1, 2},
        {"x // note\n", 1, 2, 1, 8},
        {"x // note\n", 1, 3, 1, 2},
        {"(\nnever closed\n", 1, 0, 3, 0},
    };
    for (const Case& c : cases) {
        open(c.source, "m.c");
        setCaret(c.line, c.column);
        EXPECT_TRUE(GotoMatching(editor)) << c.source;
        EXPECT_EQ(caret(), (std::pair{c.toLine, c.toColumn})) << c.source << " from " << c.column;
    }
    // A lone '/', a #define line and a column with no bracket on the rest of its line give no
    // partner, and GotoMatching returns false.
    open("x / y;\n#define Z\n", "n.c");
    for (const auto& [line, column] : {std::pair{1, 2}, {2, 0}, {1, 0}}) {
        setCaret(line, column);
        EXPECT_FALSE(GotoMatching(editor)) << line << ":" << column;
    }
}

} // namespace
} // namespace scrib::testing
