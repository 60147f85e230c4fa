// The Edit, File and Search menu's editing commands, chosen from their menu
// items (and keys) in a running IDE.
#include "base/commands/command_ids.h"
#include "frame/output/output_window.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "tests/frame/ide_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;

// EditingCommandsTest runs commands the way a user would: through the menu's own action, after
// checking that the action is enabled.
class EditingCommandsTest : public IdeTest {
protected:
    void choose(int command) {
        // The menus are refreshed first so the enabled state matches the current document. Without
        // this, an action could still show the state of an earlier window.
        ide->frame().menus()->refreshAll();
        QAction* action = ide->frame().menus()->action(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    void placeCaret(int line, int column) {
        ide->dispatcher().dispatch(cmd::GotoLineNumber, line);
        for (int i = 0; i < column; ++i)
            key(Qt::Key_Right);
    }
    std::string selection() {
        // This copies the selection through Ctrl+C, so it also replaces the editor's paste buffer.
        key(Qt::Key_C, Qt::ControlModifier);
        return ide->editor().pasteBuffer;
    }
    // Answers the function list dialog with the entry `name`; records the names shown.
    void answerFunctionList(QString name) {
        // The handler runs once the modal dialog is shown. It selects the row whose text equals
        // `name` and accepts the dialog. `listed` is never cleared, so it collects names across
        // every call in one test.
        onNextDialog<QDialog>([this, name](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "FunctionList");
            auto* list = dialog.findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i) {
                listed << list->item(i)->text();
                if (list->item(i)->text() == name)
                    list->setCurrentRow(i);
            }
            dialog.accept();
        });
    }
    QStringList listed;
};

constexpr const char* kThreeFunctions = "int a(void)\n{\n    return 1;\n}\n\n"
                                        "int b(void)\n{\n    return 2;\n}\n\n"
                                        "int c(void)\n{\n    return 3;\n}\n";

TEST_F(EditingCommandsTest, CaretMovesFromTheMenus) {
    struct Case {
        const char* what;
        const char* text;
        std::pair<int, int> from;
        int command;
        std::pair<int, int> to;
    };
    const Case cases[] = {
        {"next from inside a function", kThreeFunctions, {3, 2}, cmd::NextFunction, {6, 0}},
        {"next from between functions", kThreeFunctions, {10, 0}, cmd::NextFunction, {11, 0}},
        {"previous from inside", kThreeFunctions, {13, 0}, cmd::PreviousFunction, {6, 0}},
        {"previous from between", kThreeFunctions, {10, 0}, cmd::PreviousFunction, {6, 0}},
        {"no next after the last", kThreeFunctions, {13, 0}, cmd::NextFunction, {13, 0}},
    };
    startIde();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own file, named after its description, so one case's caret never
        // carries into the next.
        ide->dispatcher().dispatch(
            CommandCall{cmd::OpenNamedFile, 0, file(std::string(c.what) + ".c", c.text)});
        placeCaret(c.from.first, c.from.second);
        choose(c.command);
        EXPECT_EQ(caret(), c.to);
    }
    placeCaret(6, 0);
    choose(cmd::NextFunction);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caret(), std::make_pair(6, 0)) << "undo takes a function move back";

    // Goto matching has no menu item: Ctrl+B and the context menu reach it.
    const std::pair<const char*, std::pair<int, int>> matching[] = {
        {"f(a, (b));\n", {1, 8}}, {"#if X\nx;\n#endif\n", {3, 0}}};
    for (const auto& [text, to] : matching) {
        ide->dispatcher().dispatch(
            CommandCall{cmd::OpenNamedFile, 0, file(std::to_string(to.first) + ".c", text)});
        placeCaret(1, to.first == 1 ? 1 : 0);
        key(Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(caret(), to) << text;
    }
}

TEST_F(EditingCommandsTest, BlockAndIndentationCommands) {
    startIde({file("b.c", "int f(void)\n{\n    x;\n}\n")});
    placeCaret(3, 4);
    choose(cmd::MarkBlock);
    // With the caret on "x;", the block runs from just after the opening brace to the closing
    // brace, both line breaks included.
    EXPECT_EQ(selection(), "\n    x;\n}");

    ide->dispatcher().dispatch(
        CommandCall{cmd::OpenNamedFile, 0, file("t.c", "  a;\n{\n        x;\n}\n")});
    const auto tab = static_cast<std::size_t>(ide->editor().tabSize());
    // Eight leading spaces become 8/tab tabs plus 8%tab spaces. A tab size of 4 gives two tabs. A
    // tab size of 3 gives two tabs and two spaces.
    const std::string tabbed = std::string(8 / tab, '\t') + std::string(8 % tab, ' ');
    placeCaret(2, 0);
    choose(cmd::SpacesToTabs);
    EXPECT_EQ(text(), "  a;\n{\n" + tabbed + "x;\n}") << "from the caret line on";
    placeCaret(1, 0);
    choose(cmd::TabsToSpaces);
    EXPECT_EQ(text(), "  a;\n{\n        x;\n}");
    // A single undo reverses only TabsToSpaces, which brings back the tabs made by the step
    // before.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(text().find('\t'), std::string::npos) << "undo gives the tabs back";
}

TEST_F(EditingCommandsTest, FunctionListGoesToAndCopiesTheChosenFunction) {
    startIde({file("f.c", kThreeFunctions)});
    answerFunctionList("c");
    choose(cmd::FunctionsList);
    EXPECT_EQ(listed, QStringList({"a", "b", "c"}));
    // Choosing "c" moves the caret to c's first line, 11, at column 0.
    EXPECT_EQ(caret(), std::make_pair(11, 0));

    answerFunctionList("b");
    choose(cmd::CopyFunction);
    // The copied function ends at its closing brace, with no final newline.
    EXPECT_EQ(ide->editor().pasteBuffer, "int b(void)\n{\n    return 2;\n}");

    ide->dispatcher().dispatch(CommandCall{cmd::OpenNamedFile, 0, file("none.txt", "text\n")});
    // A file with no functions shows no dialog, so none is answered here; the command prints a
    // line to the output window instead.
    choose(cmd::FunctionsList);
    const auto printed = ide->frame().outputWindow()->lines();
    EXPECT_EQ(printed, std::vector<std::string>{"No functions defined in this file"});
}

TEST_F(EditingCommandsTest, InsertAFileAndCopyToFile) {
    const std::string inserted = file("part.c", "one\ntwo\n");
    startIde({file("main.c", "first\nlast\n")});
    // The queued text answers the file-name prompt of the next command.
    ui.answerText(inserted);
    choose(cmd::InsertFile);
    // The inserted lines go in after the line "first", and the next check shows they become the
    // selected block.
    EXPECT_EQ(text(), "first\none\ntwo\nlast");
    EXPECT_EQ(selection(), "one\ntwo\n") << "the inserted lines are the block";

    const std::string copy = dir.file("copy.txt");
    ui.answerText(copy);
    choose(cmd::CopyToFile);
    // CopyToFile writes the block with CRLF line ends.
    EXPECT_EQ(ReadFile(copy), "one\r\ntwo\r\n");

    ui.answerText(dir.file("missing.c"));
    choose(cmd::InsertFile);
    ASSERT_FALSE(ui.errors().empty());
    EXPECT_EQ(ui.errors().back(), "File " + dir.file("missing.c") + " not found!");
}

TEST_F(EditingCommandsTest, PropertiesDescribeTheDocument) {
    startIde({file("Info.C", "ab\ncd\n")});
    ASSERT_TRUE(ide->dispatcher().isEnabled(cmd::Properties)) << "the context menu's item";
    placeCaret(2, 1);
    QString title;
    QStringList shown;
    bool modifiedShown = true;
    onNextDialog<QDialog>([&](QDialog& dialog) {
        title = dialog.windowTitle();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        // The checkbox is hidden because the document is unmodified. modifiedShown starts out
        // true, so if the dialog never appeared, the check below would fail.
        modifiedShown = dialog.findChild<QCheckBox*>()->isVisible();
        dialog.accept();
    });
    ide->dispatcher().dispatch(cmd::Properties);
    EXPECT_EQ(title, "Information about 'info.c'");
    EXPECT_EQ(shown,
              QStringList({"Line 2 (66%) Column 2", "6 bytes, 3 lines", "No marks", "C Language"}));
    EXPECT_FALSE(modifiedShown);
}

} // namespace
} // namespace scrib::testing
