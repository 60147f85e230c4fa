// Find, Find Next and Replace through their keys and dialogs, with the one
// search state the windows share.
#include "tests/yarn/yarn_fixture.h"
#include "yarn/framework/command_ids.h"
#include "yarn/ui/find_dialogs.h"
#include "yarn/ui/yarn_ids.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace yarn::testing {
namespace {

using Kind = platform::ScriptedUi::Kind;

// Every test starts from the same three-line file, so the expected selections below are positions
// in "total := total + sum", "sum := 0" and "SUM.out".
class YarnFindTest : public YarnTest {
protected:
    void SetUp() override {
        YarnTest::SetUp();
        start({writeFile("sums.e", "total := total + sum\nsum := 0\nSUM.out\n")});
        // key() sends presses to the focus widget and falls back to the frame, so the view needs
        // focus for F3 and Ctrl+F to reach the editor.
        activeView().setFocus();
    }

    // Judging by the expectations, a record reads as start column, end column, start line, end
    // line, with 1-based lines: {17, 20, 1, 1} is the "sum" after "total + ".
    ledit::PositionRecord selection() { return activeView().getSel(); }

    template <typename Dialog>
    static void setText(Dialog& dialog, const char* field, const char* text) {
        dialog.template findChild<QLineEdit*>(QLatin1String(field))
            ->setText(QString::fromLatin1(text));
    }
    // Looking up QAbstractButton lets one helper press push buttons, radio buttons ("Up") and
    // check boxes ("MatchCase") alike.
    template <typename Dialog> static void click(Dialog& dialog, const char* button) {
        dialog.template findChild<QAbstractButton*>(QLatin1String(button))->click();
    }
};

TEST_F(YarnFindTest, F3BeforeAnySearchOpensFindAndAnUpwardSearchIsKept) {
    bool opened = false;
    // whenModal only arms a zero timer; the callback runs inside the dialog's modal loop once the
    // key press below opens it.
    whenModal<FindDialog>([&](FindDialog& dialog) {
        opened = true;
        EXPECT_FALSE(dialog.findNextButton()->isEnabled()); // no text yet
        setText(dialog, "FindWhat", "sum");
        click(dialog, "FindNext");
        click(dialog, "FindNext");
        dialog.reject();
    });
    key(Qt::Key_F3);
    ASSERT_TRUE(opened);
    EXPECT_EQ(selection(), (ledit::PositionRecord{0, 3, 2, 2}));
    EXPECT_EQ(frame().findState().text, "sum");

    // The direction starts down again, but a search made upward is kept for F3.
    whenModal<FindDialog>([&](FindDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("Down"))->isChecked());
        click(dialog, "Up");
        click(dialog, "FindNext");
        dialog.reject();
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(selection(), (ledit::PositionRecord{17, 20, 1, 1}));
    EXPECT_EQ(frame().findState().flags, ledit::FindUp);
    key(Qt::Key_F3); // nothing above the first line's "sum"
    // F3 reports "No more matches found.", unlike the dialog's "No matches found." below, and
    // leaves the selection as it was.
    EXPECT_EQ(ui.texts(Kind::Message), (std::vector<std::string>{"No more matches found."}));
    EXPECT_EQ(selection(), (ledit::PositionRecord{17, 20, 1, 1}));
}

TEST_F(YarnFindTest, TheFindDialogSaysWhenNothingMatches) {
    whenModal<FindDialog>([&](FindDialog& dialog) {
        setText(dialog, "FindWhat", "absent");
        click(dialog, "MatchCase");
        click(dialog, "FindNext");
        dialog.reject();
    });
    frame().runCommand(ID_FIND);
    EXPECT_EQ(ui.texts(Kind::Message), (std::vector<std::string>{"No matches found."}));
    // A search that found nothing still keeps its Match Case flag.
    EXPECT_EQ(frame().findState().flags, ledit::FindMatchCase);
}

TEST_F(YarnFindTest, ReplaceReplacesTheMatchAndReplaceAllTheRestAsOneUndo) {
    // The dialog takes its search text and replacement from this state, since the test types
    // neither.
    frame().findState() = {"sum", "amount", ledit::FindUp};
    whenModal<ReplaceDialog>([&](ReplaceDialog& dialog) {
        click(dialog, "WholeWord");
        click(dialog, "Replace"); // nothing selected yet: no match, then the first is found
        click(dialog, "Replace");
        click(dialog, "ReplaceAll");
        dialog.reject();
    });
    key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(ui.texts(Kind::Message),
              (std::vector<std::string>{"Current selection does not match."}));
    // ReplaceAll also matches "SUM", because Match Case is off and the "." after it ends the word;
    // the view returns CRLF line ends although the file was written with LF.
    EXPECT_EQ(activeView().getText(), "total := total + amount\r\namount := 0\r\namount.out\r\n");
    // The replace dialog searches down: the kept flags lose Up.
    EXPECT_EQ(frame().findState().flags, ledit::FindWholeWord);
    EXPECT_EQ(frame().findState().replacement, "amount");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeView().getText(), "total := total + amount\r\nsum := 0\r\nSUM.out\r\n");
}

TEST_F(YarnFindTest, CutLeavesTheSearchTextAlone) {
    frame().findState() = {"out", "", 0};
    activeView().setSel({0, 5, 1, 1});
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "total");
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), (ledit::PositionRecord{4, 7, 3, 3}));
}

TEST_F(YarnFindTest, FindIsGreyedInAnEmptyWindow) {
    EXPECT_TRUE(frame().commandState(ID_FIND).enabled);
    // The new window has no text, and while it is active all three search commands are disabled.
    frame().runCommand(fw::ID_FILE_NEW);
    EXPECT_FALSE(frame().commandState(ID_FIND).enabled);
    EXPECT_FALSE(frame().commandState(ID_FIND_NEXT).enabled);
    EXPECT_FALSE(frame().commandState(ID_REPLACE).enabled);
}

} // namespace
} // namespace yarn::testing
