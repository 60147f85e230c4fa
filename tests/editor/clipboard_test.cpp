/*
 * Tests the copy, cut and paste commands against a fake system clipboard. Text goes to the
 * clipboard with CRLF line ends while editor.pasteBuffer keeps LF, and pasting strips carriage
 * returns again. When the clipboard has no text, paste falls back to the paste buffer. Also
 * covered are writing the buffer to a file, copying a whole C function by name, and finding the
 * block between mark and caret in either order.
 */
#include "editor/text/block.h"
#include "editor/text/clipboard_commands.h"
#include "editor/text/document_list.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

// Holds whatever was last set; an empty optional stands for a clipboard with no text.
class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> contents;
    std::optional<std::string> text() override { return contents; }
    void setText(std::string_view text) override { contents = std::string(text); }
};

class ClipboardTest : public EditorTest {
protected:
    FakeClipboard clipboard;
    // Each test needs the fake attached to the editor before any command runs.
    void SetUp() override { editor.setClipboard(&clipboard); }
    // The block lies between this mark and the caret.
    void mark(int line, int column) {
        view().markLine = document().lineAt(line);
        view().markColumn = column;
    }
};

// Mark (1, 1) and caret (3, 2) give "ne\ntwo\nth"; copying leaves the document unchanged.
TEST_F(ClipboardTest, CopyPutsTheBlockOnTheClipboardWithCrLf) {
    open("one\ntwo\nthree\n");
    setCaret(3, 2);
    mark(1, 1);
    ASSERT_TRUE(CopyCommand(editor));
    EXPECT_EQ(editor.pasteBuffer, "ne\ntwo\nth");
    EXPECT_EQ(clipboard.contents, "ne\r\ntwo\r\nth");
    EXPECT_EQ(text(), "one\ntwo\nthree");
}

TEST_F(ClipboardTest, LargeBlocksReachTheClipboardWhole) {
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "line of text\n";
    open(big);
    setCaret(1, 0);
    mark(20001, 0);
    ASSERT_TRUE(CopyCommand(editor));
    EXPECT_EQ(clipboard.contents->size(), big.size() + 20000);
}

TEST_F(ClipboardTest, CutTakesTheBlockOut) {
    open("hello world\n");
    setCaret(1, 5);
    mark(1, 11);
    ASSERT_TRUE(CutCommand(editor));
    EXPECT_EQ(text(), "hello");
    EXPECT_EQ(clipboard.contents, " world");
    EXPECT_FALSE(view().hasMark());
}

// The caret ends after the pasted text, at (2, 1), and the paste buffer takes the LF form of the
// clipboard text.
TEST_F(ClipboardTest, PasteTakesClipboardTextAndDropsCarriageReturns) {
    open("ab\n");
    setCaret(1, 1);
    clipboard.contents = "x\r\ny";
    ASSERT_TRUE(PasteCommand(editor));
    EXPECT_EQ(text(), "ax\nyb");
    EXPECT_EQ(caret(), (std::pair{2, 1}));
    EXPECT_EQ(editor.pasteBuffer, "x\ny");
}

TEST_F(ClipboardTest, WithoutClipboardTextPasteUsesTheBuffer) {
    open("ab\n");
    editor.pasteBuffer = "Q";
    ASSERT_TRUE(PasteCommand(editor));
    EXPECT_EQ(text(), "Qab");
}

TEST_F(ClipboardTest, PasteIntoCRescansComments) {
    open("int a;\nint b;\n", "a.c");
    setCaret(1, 0);
    clipboard.contents = "/* x\n";
    PasteCommand(editor);
    EXPECT_TRUE(document().has(Document::CommentSpansValid));
    ASSERT_EQ(document().commentSpans.size(), 1u);
    EXPECT_EQ(document().commentSpans[0].endLine, document().lastLine());
}

// answerText supplies the file name the command asks for. A second host then captures the message
// for an empty buffer, and it is detached again because it is a local object.
TEST_F(ClipboardTest, CopyToFileWritesTheBufferWithCrLf) {
    open("x\n");
    script.answerText(path("out.txt"));
    editor.pasteBuffer = "a\nb";
    ASSERT_TRUE(CopyToFileCommand(editor));
    EXPECT_EQ(testing_support::ReadFile(path("out.txt")), "a\r\nb");

    struct Output : EditorHost {
        std::vector<std::string> lines;
        void printOutput(std::string_view text) override { lines.emplace_back(text); }
    } output;
    editor.setHost(&output);
    editor.pasteBuffer.clear();
    EXPECT_FALSE(CopyToFileCommand(editor));
    EXPECT_EQ(output.lines, std::vector<std::string>{"Clipboard empty"});
    editor.setHost(nullptr);
}

TEST_F(ClipboardTest, CopyFunctionSelectsAndCopiesItsLines) {
    open("int a;\nint f(void)\n{\n  return 1;\n}\nint b;\n", "f.c");
    ASSERT_TRUE(CopyFunction(editor, "f"));
    EXPECT_EQ(editor.pasteBuffer, "int f(void)\n{\n  return 1;\n}");
    EXPECT_EQ(view().markLine, document().lineAt(2));
    EXPECT_EQ(caret(), (std::pair{5, 1}));
    EXPECT_FALSE(CopyFunction(editor, "missing"));
}

// The mark here comes before the caret: (1, 2) to (2, 1) covers "c\nd", which is 3 characters.
// With the caret on the sentinel the block runs to the end of the text.
TEST_F(ClipboardTest, BlockBoundsAreFoundEitherWay) {
    open("abc\ndef\n");
    setCaret(2, 1);
    mark(1, 2);
    auto block = FindBlock(editor);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->length, 3);
    EXPECT_EQ(BlockText(*block), "c\nd");
    view().caretLine = document().sentinel;
    view().caretColumn = 0;
    block = FindBlock(editor);
    ASSERT_TRUE(block);
    EXPECT_EQ(BlockText(*block), "c\ndef\n");
}

} // namespace
} // namespace scrib::testing
