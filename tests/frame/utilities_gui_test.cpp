// The user's utilities: their templates, their Utils menu items and Shift+F
// keys, and the programs they start, in a running IDE.
#include "base/commands/command_ids.h"
#include "frame/ui/execute_dialog.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "frame/utilities/utility_templates.h"
#include "project/settings/settings.h"
#include "tests/frame/ide_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;

TEST(UtilityTemplates, VariablesAreReplacedAndKeptApartFromTheTextAfterThem) {
    TemplateValues values;
    values.file = "/w/my file.c";
    values.word = "main";
    values.lineToWord = "int main";
    values.selection = "x + 1";
    values.directory = "/w";
    values.executable = "/w/out/prog";
    // This callback supplies $ASK$; returning an empty optional stands for the user cancelling.
    values.ask = [] { return std::optional<std::string>("typed"); };
    // The variable names ignore case, as "$current_text$" shows by expanding to the word. A
    // variable followed directly by more text gets a space after it: "$current_text$-l" becomes
    // "main -l". An unknown variable leaves only that space, and a '$' that doesn't start a
    // variable stays as it is.
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"\"$FILE$\"", "\"/w/my file.c\""},
        {"-w $current_text$-l", "-w main -l"},
        {"$CURSOR$|$SELECTION$|$DIR$|$EXE$", "int main |x + 1 |/w |/w/out/prog"},
        {"$ASK$ $DIR$", "typed /w"},
        {"$NOSUCH$x", " x"},
        {"cost $5", "cost $5"},
        {"a$b", "a$b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // true allows $ASK$; the same template with false fails with AskNotAllowed.
        const Expansion expansion = ExpandUtilityTemplate(c.text, values, true);
        EXPECT_EQ(expansion.error, ExpansionError::None) << c.text;
        EXPECT_EQ(expansion.text, c.expanded) << c.text;
    }
    EXPECT_EQ(ExpandUtilityTemplate("$ASK$", values, false).error, ExpansionError::AskNotAllowed);
    values.ask = [] { return std::optional<std::string>(); };
    EXPECT_EQ(ExpandUtilityTemplate("$ASK$", values, true).error, ExpansionError::Cancelled);
    // With a selection that spans lines, $SELECTION$ fails rather than expanding.
    values.selectionMultiLine = true;
    EXPECT_EQ(ExpandUtilityTemplate("$SELECTION$", values, true).error,
              ExpansionError::MultiLineSelection);
}

TEST_F(IdeTest, AUtilityReceivesTheActiveFileFromItsMenuItemAndItsKey) {
    const std::string source = file("my notes.c", "int x;\n");
    const std::string copy = dir.file("copy.c");
    startIde({source});
    // The program's name is not a shell: the blank in the file name stays in one argument.
    ideState().settings.utilities = {
        {1300, "copy", "cp", "\"$FILE$\" \"" + copy + "\"", ""},
        {1301, "touch", "touch", "marker", dir.path().string()},
    };
    // The menus are rebuilt from the settings so that the new utilities appear.
    ide->frame().menus()->refreshAll();
    QAction* item = nullptr;
    for (QAction* action : ide->frame().menus()->topMenu("&Utils")->actions())
        if (action->text() == "copy\tShift+F1")
            item = action;
    ASSERT_NE(item, nullptr) << "the Utils menu lists the utility";
    item->trigger();
    // The utility runs as a separate process, so the test polls for up to five seconds until the
    // copy exists with the same text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(copy) && ReadFile(copy) == "int x;\n"; }, 5000));

    // touch is given the relative name "marker", so the file only appears in dir if the fifth
    // field set the working directory.
    key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("marker")); }, 5000))
        << "started in its own directory";
    EXPECT_TRUE(ui.errors().empty());
}

TEST_F(IdeTest, ExecuteStartsAProgramInItsDirectoryAndKeepsTheTexts) {
    startIde();
    const std::string place = dir.file("place");
    std::filesystem::create_directory(place);
    // Queued before the command because the dialog is modal and opens inside dispatch.
    onNextDialog<ExecuteDialog>([&](ExecuteDialog& dialog) {
        dialog.findChild<QLineEdit*>("Program")->setText("touch");
        // The quoted "a b" stays one argument, so touch creates "a b" and "c" as two files.
        dialog.findChild<QLineEdit*>("Arguments")->setText("\"a b\" c");
        dialog.findChild<QLineEdit*>("Directory")->setText(QString::fromStdString(place));
        dialog.accept();
    });
    ide->dispatcher().dispatch(cmd::ExecuteDialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(place + "/a b"); }, 5000));
    EXPECT_TRUE(std::filesystem::exists(place + "/c"));
    QString shown;
    // Reopening the dialog shows the arguments text entered last time.
    onNextDialog<ExecuteDialog>([&](ExecuteDialog& dialog) {
        shown = dialog.findChild<QLineEdit*>("Arguments")->text();
        dialog.reject();
    });
    ide->dispatcher().dispatch(cmd::ExecuteDialog);
    EXPECT_EQ(shown, "\"a b\" c");
}

} // namespace
} // namespace scrib::testing
