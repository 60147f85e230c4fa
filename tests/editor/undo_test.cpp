/*
 * Checks undo records. Each parameterised case opens a small C source, acts with the caret at (2,
 * 1), then calls Undo until the log returns to its earlier size, expecting the original text and
 * caret back. Plain tests cover columns past 255, a full log, deleting a line's last character,
 * records from another window, a click recorded in another window and replace series passed to a
 * callback. type and mark are free functions because the case lambdas receive only the Editor.
 */
#include "base/commands/command_ids.h"
#include "editor/text/block.h"
#include "editor/text/caret_moves.h"
#include "editor/text/clipboard_commands.h"
#include "editor/text/document_list.h"
#include "editor/text/keyboard_templates.h"
#include "editor/text/line_commands.h"
#include "editor/text/typing.h"
#include "editor/text/undo.h"
#include "editor/text/virtual_keys.h"
#include "tests/editor/editor_fixture.h"

#include <functional>

namespace scrib::testing {
namespace {

// text() is expected to return this source without its final newline.
const char* const kSource = "int main(void)\n{\n\treturn 0;\n}\n";

// Each case starts from kSource with the caret at (2, 1) and acts; undoing every
// record it left brings back the text and the caret.
struct UndoCase {
    // Also used as the name suffix of each generated test.
    const char* name;
    std::function<void(Editor&)> act;
    const char* changed; // the text after the action
};

std::ostream& operator<<(std::ostream& out, const UndoCase& c) {
    return out << c.name;
}

class UndoSequenceTest : public EditorTest, public ::testing::WithParamInterface<UndoCase> {};

// Bytes pass through unsigned char, and '\n' becomes the Enter key '\r'.
void type(Editor& editor, std::string_view keys) {
    for (char c : keys)
        HandleChar(editor, static_cast<unsigned char>(c == '\n' ? '\r' : c), 1, false);
}

// Sets only the mark in the active view; the caret stays where it is.
void mark(Editor& editor, int line, int column) {
    EditView& view = *editor.activeView;
    view.markLine = view.document->lineAt(line);
    view.markColumn = column;
}

TEST_P(UndoSequenceTest, UndoingEveryRecordRestoresTextAndCaret) {
    const UndoCase& c = GetParam();
    open(kSource, "main.c");
    setCaret(2, 1);
    // Only the records this action added are undone, down to this count.
    const std::size_t before = editor.undoLog.size();
    c.act(editor);
    EXPECT_EQ(text(), c.changed);
    while (editor.undoLog.size() > before)
        Undo(editor);
    EXPECT_EQ(text(), "int main(void)\n{\n\treturn 0;\n}");
    EXPECT_EQ(caret(), (std::pair{2, 1}));
}

// From the end of "{", Backspace 5 removes "{", the line break and "void)"'s last three bytes.
// DeleteKey 4 removes the line break, the tab and "re". Cut to (3, 4) removes "\n\tret". A mark at
// (1, 4) cuts backward through "{". ClickThenOverwrite records the click by hand, so Undo must
// cross that record to bring the caret back.
INSTANTIATE_TEST_SUITE_P(
    Actions, UndoSequenceTest,
    ::testing::Values(UndoCase{"TypeRepeated", [](Editor& e) { HandleChar(e, 'x', 3, false); },
                               "int main(void)\n{xxx\n\treturn 0;\n}"},
                      UndoCase{"TypeWords", [](Editor& e) { type(e, " /* a */"); },
                               "int main(void)\n{ /* a */\n\treturn 0;\n}"},
                      UndoCase{"Enter", [](Editor& e) { type(e, "\n\n"); },
                               "int main(void)\n{\n\n\n\treturn 0;\n}"},
                      UndoCase{"AutoIndentedEnter",
                               [](Editor& e) {
                                   e.options.editorFlags |= kAutoIndent;
                                   type(e, "\n");
                               },
                               "int main(void)\n{\n\t\n\treturn 0;\n}"},
                      UndoCase{"KeyboardTemplate",
                               [](Editor& e) {
                                   e.options.editorFlags |= kAutoIndent;
                                   InsertTemplate(e, {"f", "if (x)\n{\n\ty;\n}", 2});
                               },
                               "int main(void)\n{if (x)\n{\n\t\ty;\n\t}\n\treturn 0;\n}"},
                      UndoCase{"Backspace", [](Editor& e) { HandleChar(e, '\b', 5, false); },
                               "int main(vo\n\treturn 0;\n}"},
                      UndoCase{"DeleteKey", [](Editor& e) { DeleteKey(e, 4); },
                               "int main(void)\n{turn 0;\n}"},
                      UndoCase{"Cut",
                               [](Editor& e) {
                                   mark(e, 3, 4);
                                   CutCommand(e);
                               },
                               "int main(void)\n{urn 0;\n}"},
                      UndoCase{"CutMarkedBackward",
                               [](Editor& e) {
                                   mark(e, 1, 4);
                                   CutCommand(e);
                               },
                               "int \n\treturn 0;\n}"},
                      UndoCase{"Paste",
                               [](Editor& e) {
                                   e.pasteBuffer = "a\nb";
                                   PasteCommand(e);
                               },
                               "int main(void)\n{a\nb\n\treturn 0;\n}"},
                      UndoCase{"PasteOverABlock",
                               [](Editor& e) {
                                   e.pasteBuffer = "P";
                                   mark(e, 3, 2);
                                   PasteCommand(e);
                               },
                               "int main(void)\n{Peturn 0;\n}"},
                      UndoCase{"TypeOverABlock",
                               [](Editor& e) {
                                   mark(e, 4, 1);
                                   type(e, "Z");
                               },
                               "int main(void)\n{Z"},
                      UndoCase{"ClickThenOverwrite",
                               [](Editor& e) {
                                   RecordPosition(e);
                                   RecordAction(e, UndoKind::LButtonDown, 0);
                                   e.activeView->caretColumn = 0;
                                   e.activeView->repaint |= kOverwriteMode;
                                   type(e, "RET");
                                   e.activeView->repaint &= ~kOverwriteMode;
                               },
                               "int main(void)\nRET\n\treturn 0;\n}"},
                      UndoCase{"SpacesToTabs",
                               [](Editor& e) {
                                   e.options.tabSize = 2;
                                   SpacesToTabs(e);
                                   TabsToSpaces(e);
                               },
                               "int main(void)\n{\n  return 0;\n}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Column 290 must come back exactly after Undo, even though the caret was moved to 0 in between.
TEST_F(EditorTest, UndoRestoresColumnsBeyond255Exactly) {
    open(std::string(300, 'a') + "\n");
    setCaret(1, 290);
    HandleChar(editor, 'x', 1, false);
    setCaret(1, 0);
    Undo(editor);
    EXPECT_EQ(text(), std::string(300, 'a'));
    EXPECT_EQ(caret(), (std::pair{1, 290}));
}

// The expected sizes assume one record per keystroke. After 300 keys the log holds kCapacity
// records, and emptying it leaves the 300 - kCapacity characters whose records were dropped.
TEST_F(EditorTest, AFullLogDropsItsOldestRecords) {
    open("\n");
    for (int i = 0; i < 300; ++i)
        HandleChar(editor, static_cast<unsigned char>('a' + i % 26), 1, false);
    EXPECT_EQ(editor.undoLog.size(), UndoLog::kCapacity);
    Undo(editor);
    EXPECT_EQ(text().size(), 299u) << "the newest record is still there";
    while (!editor.undoLog.empty())
        Undo(editor);
    EXPECT_EQ(text().size(), 300u - UndoLog::kCapacity);
}

// Delete at (1, 1) removes 'b', the last character before the line break. Undo restores it and
// leaves the caret at 1.
TEST_F(EditorTest, UndoAfterDeleteOnTheLastCharacterOfALineGivesTheCharacterBack) {
    open("ab\ncd\n");
    setCaret(1, 1);
    DeleteKey(editor, 1);
    EXPECT_EQ(text(), "a\ncd");
    Undo(editor);
    EXPECT_EQ(text(), "ab\ncd");
    EXPECT_EQ(caret(), (std::pair{1, 1}));
}

// The newest record belongs to the second window. Undoing from the first discards it, then undoes
// the '1', which leaves the log empty.
TEST_F(EditorTest, UndoInAnotherWindowSkipsItsRecords) {
    EditView* first = open("first\n", "a.txt");
    HandleChar(editor, '1', 1, false);
    EditView* second = open("second\n", "b.txt");
    HandleChar(editor, '2', 1, false);
    ActivateView(editor, first);
    Undo(editor);
    EXPECT_EQ(TextOf(*first->document), "first");
    EXPECT_EQ(TextOf(*second->document), "2second") << "the other window's record was discarded";
    EXPECT_TRUE(editor.undoLog.empty());
}

// Undo of a click recorded in the first window makes that view active again and restores the
// position RecordPosition saved.
TEST_F(EditorTest, UndoOfAClickInAnotherWindowGoesBackThere) {
    EditView* first = open("one\ntwo\n", "a.txt");
    setCaret(2, 1);
    RecordPosition(editor);
    RecordAction(editor, UndoKind::LButtonDown, 0);
    setCaret(1, 0);
    open("x\n", "b.txt");
    Undo(editor);
    EXPECT_EQ(editor.activeView, first);
    EXPECT_EQ(caret(), (std::pair{2, 1}));
}

// Undo hands a ReplaceSeries record to editor.undoReplaceSeries. The 7 given to RecordAction
// arrives in the record's lParam.
TEST_F(EditorTest, ReplaceSeriesAreUndoneByTheSearchCommands) {
    open("text\n");
    std::vector<std::uint32_t> undone;
    editor.undoReplaceSeries = [&](Editor&, const UndoRecord& record) {
        undone.push_back(static_cast<std::uint32_t>(record.lParam));
    };
    RecordPosition(editor);
    RecordAction(editor, UndoKind::ReplaceSeries, 0, 7);
    Undo(editor);
    EXPECT_EQ(undone, std::vector<std::uint32_t>{7});
}

} // namespace
} // namespace scrib::testing
