/*
 * Exercises character input on the fixture's document. It covers Enter splitting a line, overwrite
 * mode and tabs, the typing length limit, plain and C automatic indentation, closing braces,
 * control letters, typing over a block, and Backspace and Delete across line ends. The type helper
 * sends each byte as one keystroke.
 */
#include "editor/text/primitives.h"
#include "editor/text/typing.h"
#include "editor/text/virtual_keys.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

class TypingTest : public EditorTest {
protected:
    // Bytes are widened through unsigned char so values above 127 stay positive. '\n' is sent as
    // '\r', the Enter key.
    void type(std::string_view keys) {
        for (char c : keys)
            HandleChar(editor, static_cast<unsigned char>(c == '\n' ? '\r' : c), 1, false);
    }
    // Overwrite mode is a bit in the view's repaint flags.
    void overwriteMode() { view().repaint |= kOverwriteMode; }
};

TEST_F(TypingTest, EnterBetweenCAndDLeavesAbcAbove) {
    open("abcdef\n");
    setCaret(1, 3);
    type("\n");
    EXPECT_EQ(text(), "abc\ndef");
    EXPECT_EQ(caret(), (std::pair{2, 0}));
}

// Count 3 repeats 'Q' three times. Two Qs replace 'b' and 'c', and the third is added at the line
// end rather than taking the line break.
TEST_F(TypingTest, OverwriteReplacesCharactersButNotTheLineEnd) {
    open("abc\nxyz\n");
    overwriteMode();
    setCaret(1, 1);
    HandleChar(editor, 'Q', 3, false);
    EXPECT_EQ(text(), "aQQQ\nxyz");
    type("\n");
    EXPECT_EQ(text(), "aQQQ\nxyz") << "Enter only moves down in overwrite mode";
    EXPECT_EQ(caret(), (std::pair{2, 0}));
}

TEST_F(TypingTest, OverwriteReplacesATabOnlyAtItsLastColumn) {
    open("\tx\na\tx\n", "tabs.txt");
    overwriteMode();
    setCaret(1, 0);
    type("Q");
    EXPECT_EQ(document().firstLine()->view(), "Q\tx") << "the tab spans four columns: kept";
    setCaret(2, 1);
    // With tab size 2, the tab after 'a' at column 1 spans only one column, so typing over it
    // replaces it.
    editor.options.tabSize = 2;
    type("Q");
    EXPECT_EQ(document().lineAt(2)->view(), "aQx") << "a one-column tab is replaced";
}

// The 512 characters are inserted directly. The next keystroke first breaks the line with one
// error, and 'b' lands on a new line.
TEST_F(TypingTest, ALineBeyondTheTypingLimitIsBrokenFirst) {
    open("");
    InsertChars(editor, 512, 'a');
    type("b");
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Line too long!"});
    EXPECT_EQ(text(), std::string(512, 'a') + "\nb");
}

TEST_F(TypingTest, AutomaticIndentationFollowsTheLineAbove) {
    editor.options.editorFlags |= kAutoIndent;
    struct Case {
        const char* source;
        int line;
        int column;
        const char* result;
    };
    const Case cases[] = {
        {"    x = 1;\n", 1, 10, "    x = 1;\n\t"},
        {"   x;\n", 1, 5, "   x;\n   "},
        {"\t\tx;\n", 1, 4, "\t\tx;\n\t\t"},
        {"  a\n\n", 2, 0, "  a\n\n  "},
        {"    ab\n", 1, 5, "    a\n\tb"},
        {"    ab\n", 1, 2, "  \n    ab"}, // the moved text keeps its own indentation
    };
    for (const Case& c : cases) {
        open(c.source, "plain.txt");
        setCaret(c.line, c.column);
        type("\n");
        EXPECT_EQ(text(), c.result) << c.source;
    }
}

// In a .c file, lines ending in "{", an if condition without a body, an unfinished condition, else
// and case labels open a level. The line after a one-statement body returns to the outer level. A
// trailing comment does not hide the brace. "iffy" is not treated as if.
TEST_F(TypingTest, CIndentationOpensAndClosesLevels) {
    editor.options.editorFlags |= kAutoIndent;
    struct Case {
        const char* source;
        const char* result;
    };
    const Case cases[] = {
        {"int f()\n{", "int f()\n{\n\t"},
        {"\tif (a)", "\tif (a)\n\t\t"},
        {"\tif (a &&", "\tif (a &&\n\t\t"},
        {"\telse", "\telse\n\t\t"},
        {"\tcase 1:", "\tcase 1:\n\t\t"},
        {"\tif (a)\n\t\tx();", "\tif (a)\n\t\tx();\n\t"},
        {"\tif (a) x();", "\tif (a) x();\n\t"},
        {"\twhile (x) { // loop", "\twhile (x) { // loop\n\t\t"},
        {"\tiffy(a)", "\tiffy(a)\n\t"},
    };
    for (const Case& c : cases) {
        open(c.source, "a.c");
        // The caret goes straight to the end of the last line, since the sources have no trailing
        // newline.
        view().caretLine = document().lastLine();
        view().caretColumn = document().lastLine()->length;
        type("\n");
        EXPECT_EQ(text(), c.result) << c.source;
    }
}

// A brace typed on a line holding only blanks in C text moves out one tab.
TEST_F(TypingTest, AClosingBraceOnABlankLineMovesOutOneLevel) {
    editor.options.editorFlags |= kAutoIndent;
    open("\tif (a) {\n\t\t\n", "a.c");
    setCaret(2, 2);
    type("}");
    EXPECT_EQ(document().lineAt(2)->view(), "\t}");
    open("\tif (a) {\n\t\tx\n", "b.c");
    setCaret(2, 3);
    type("}");
    EXPECT_EQ(document().lineAt(2)->view(), "\t\tx}") << "only on a line of blanks";
    open("\t\t\n", "c.txt");
    setCaret(1, 2);
    type("}");
    EXPECT_EQ(document().lineAt(1)->view(), "\t\t}") << "only in C text";
}

// Code 1 with the final argument true is not handled: HandleChar returns false and the text stays
// the same.
TEST_F(TypingTest, ControlLettersAreLeftToTheKeyboardTemplates) {
    open("x\n");
    EXPECT_FALSE(HandleChar(editor, 1, 1, true));
    EXPECT_EQ(text(), "x");
}

// Typing over a marked block deletes it into pasteBuffer, inserts the key and drops the mark.
TEST_F(TypingTest, TypingOverABlockReplacesIt) {
    open("hello world\n");
    setCaret(1, 6);
    view().markLine = document().firstLine();
    view().markColumn = 11;
    type("X");
    EXPECT_EQ(text(), "hello X");
    EXPECT_EQ(editor.pasteBuffer, "world");
    EXPECT_FALSE(view().hasMark());

    view().markLine = document().firstLine();
    view().markColumn = 0;
    // 0x1b, the Escape byte.
    type("\x1b");
    EXPECT_FALSE(view().hasMark()) << "Esc only removes the mark";
    EXPECT_EQ(text(), "hello X");
}

// Backspace at column 0 joins the line to the one above. DeleteKey at (1, 2) then removes 'c'.
TEST_F(TypingTest, BackspaceAndDeleteCrossLineEnds) {
    open("ab\ncd\n");
    setCaret(2, 0);
    type("\b");
    EXPECT_EQ(text(), "abcd");
    EXPECT_EQ(caret(), (std::pair{1, 2}));
    DeleteKey(editor, 1);
    EXPECT_EQ(text(), "abd");
    setCaret(1, 3);
    EXPECT_FALSE(DeleteKey(editor, 1)) << "nothing after the end of the last line";
}

} // namespace
} // namespace scrib::testing
