/*
 * Drives the running IDE from IdeTest to test searching and replacing. A dialog opens modally
 * inside key(), so its answer is queued beforehand with onNextDialog. The fixture's helpers fill
 * in the Search dialog, answer each Replace question in turn, and record what the dialogs showed:
 * the offered pattern, the title, the question texts, the caret at each question and whether the
 * match was shown selected. The tests then compare those records with the caret, the selection,
 * the output window and the text.
 */
#include "editor/window/replace_confirm_dialog.h"
#include "editor/window/search_dialog.h"
#include "frame/output/output_window.h"
#include "frame/ui/main_frame.h"
#include "tests/frame/editor_picture.h"
#include "tests/frame/ide_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace scrib::testing {
namespace {

// The match is on the exact label, including the '&' mnemonic, as in "&Yes". When no button
// matches, a non-fatal failure is recorded and nullptr is returned; callers click the result
// directly.
QAbstractButton* buttonLabelled(QWidget& dialog, const QString& label) {
    for (auto* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == label)
            return button;
    ADD_FAILURE() << "no button " << label.toStdString();
    return nullptr;
}

void clickOk(SearchDialog& dialog) {
    // Assumes the dialog has a QDialogButtonBox with an Ok button; pressing it is what accepts or
    // refuses the pattern.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

class SearchGuiTest : public IdeTest {
protected:
    // Fills the next Search or Search and replace dialog: the pattern, the
    // options clicked in turn, the replacement (Replace only), then OK.
    void fillNextDialog(const QString& pattern, const QStringList& clicks,
                        const QString& replacement = {}) {
        // The pattern, clicks and replacement are captured by value because the handler runs
        // later, when the key opens the dialog. The title and the offered pattern are read before
        // setEditText overwrites them.
        onNextDialog<SearchDialog>([=, this](SearchDialog& dialog) {
            shownPattern = dialog.patternBox()->currentText();
            dialogTitle = dialog.windowTitle();
            dialog.patternBox()->setEditText(pattern);
            for (const QString& label : clicks)
                buttonLabelled(dialog, label)->click();
            // replacementBox is null in the plain Search dialog, so the replacement is entered
            // only in Search and replace.
            if (dialog.replacementBox())
                dialog.replacementBox()->setText(replacement);
            clickOk(dialog);
        });
    }
    // Answers the coming "Replace" questions with these buttons, noting the
    // caret and the selected text each question is asked about.
    void answerQuestions(QStringList answers) {
        if (answers.isEmpty())
            return;
        // Each handler answers one question and then queues a handler for the rest, so the answers
        // are used one per question in the order given. The lambda is mutable because takeFirst
        // shortens its own copy of answers.
        onNextDialog<ReplaceConfirmDialog>([this, answers](ReplaceConfirmDialog& dialog) mutable {
            questions.push_back(dialog.findChild<QLabel*>()->text());
            askedAt.push_back(caret());
            // The match asked about shows selected: its last cell, not the one after.
            const EditorPicture picture(window());
            // caretRow plus one is the row that EditorPicture uses for the caret's line.
            const int row = window().view().caretRow + 1;
            matchShown.push_back(picture.inverted(row, caret().second) &&
                                 !picture.inverted(row, caret().second + 1));
            buttonLabelled(dialog, answers.takeFirst())->click();
            answerQuestions(answers);
        });
    }
    std::string selection() {
        // Copies with Ctrl+C and reads the editor's paste buffer, so calling it overwrites
        // whatever was in that buffer.
        key(Qt::Key_C, Qt::ControlModifier);
        return ide->editor().pasteBuffer;
    }
    QString message() const { return ide->frame().outputWindow()->shownMessage(); }
    std::string lastOutputLine() const {
        const auto lines = ide->frame().outputWindow()->lines();
        // An empty output window gives an empty string rather than touching lines.back().
        return lines.empty() ? std::string() : lines.back();
    }

    QString shownPattern;
    QString dialogTitle;
    QStringList questions;
    std::vector<std::pair<int, int>> askedAt;
    std::vector<bool> matchShown;
};

TEST_F(SearchGuiTest, ARegularExpressionSearchSelectsEachMatchInTurn) {
    startIde({file("r.c", "x = 10;\ny = 200;\nz = y;\n")});
    fillNextDialog("[0-9]+", {"Regular expression"});
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(dialogTitle, "Search");
    EXPECT_EQ(shownPattern, "x"); // the identifier at the caret
    // "10" fills columns 4 and 5 and the caret stands just after it at column 6; the status line
    // counts from 1, hence "1:7".
    EXPECT_EQ(caret(), std::make_pair(1, 6));
    {
        const EditorPicture picture(window());
        EXPECT_FALSE(picture.inverted(1, 4));
        EXPECT_TRUE(picture.inverted(1, 5));
        EXPECT_TRUE(picture.inverted(1, 6));
        EXPECT_FALSE(picture.inverted(1, 7));
        EXPECT_TRUE(picture.caretBarAt(1, 7));
    }
    EXPECT_EQ(selection(), "10");
    EXPECT_EQ(statusLine(), "1:7");

    key(Qt::Key_F3);
    EXPECT_EQ(caret(), std::make_pair(2, 7));
    EXPECT_EQ(selection(), "200");
    key(Qt::Key_F3);
    EXPECT_EQ(message(), "String not found");
    EXPECT_EQ(caret(), std::make_pair(2, 7));
}

TEST_F(SearchGuiTest, TheSearchDialogRefusesAnEmptyPatternAndFindsWholeWordsBackwards) {
    startIde({file("w.c", "int printf;\nint integer;\n")});
    // Ctrl+End puts the caret at the end of the text, so the backwards search starts from there.
    key(Qt::Key_End, Qt::ControlModifier);
    bool stayedOpen = false;
    onNextDialog<SearchDialog>([&](SearchDialog& dialog) {
        // Pressing OK with an empty pattern reports an error and leaves the dialog open; the same
        // handler then goes on and fills in a real pattern.
        dialog.patternBox()->setEditText("");
        clickOk(dialog);
        stayedOpen = dialog.isVisible();
        // "INT" finds "int", so case is ignored by default. Match whole words only skips "printf"
        // and "integer".
        dialog.patternBox()->setEditText("INT");
        for (const char* label : {"Backwards", "Match whole words only"})
            buttonLabelled(dialog, label)->click();
        clickOk(dialog);
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"Empty search string?"});
    // Not "integer": the "int" at the start of line 2, caret at its start.
    EXPECT_EQ(caret(), std::make_pair(2, 0));
    EXPECT_EQ(selection(), "int");

    key(Qt::Key_F3, Qt::ControlModifier); // Find Previous
    EXPECT_EQ(caret(), std::make_pair(1, 0));
    key(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(message(), "String not found");

    // The pattern is remembered for the next dialog.
    fillNextDialog("int", {});
    key(Qt::Key_Down);
    key(Qt::Key_End);
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(shownPattern, "INT");
}

TEST_F(SearchGuiTest, ReplacingWithConfirmationAsksAtEachMatchAndUndoTakesAllBack) {
    startIde({file("p.c", "a a a\nb a\n")});
    fillNextDialog("a", {}, "xy");
    answerQuestions({"&Yes", "&No", "&All"});
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(dialogTitle, "Search and replace");
    EXPECT_EQ(questions, QStringList(3, "Replace this occurrence?"));
    EXPECT_EQ(askedAt, (std::vector<std::pair<int, int>>{{1, 1}, {1, 4}, {1, 6}}));
    EXPECT_EQ(matchShown, std::vector<bool>(3, true));
    EXPECT_EQ(text(), "xy a xy\nb xy");
    // The count is printed in the output window's list, not left in the status line.
    EXPECT_EQ(lastOutputLine(), "3 substitutions");
    EXPECT_TRUE(ide->frame().outputWindow()->isExpanded());
    // After replacing, the caret returns to where the search began, and the message carries the
    // modified mark.
    EXPECT_EQ(message(), "1:1 *");
    EXPECT_EQ(caret(), std::make_pair(1, 0));
    EXPECT_EQ(title(), "p.c*");

    // A single undo restores every substitution at once.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "a a a\nb a");

    // Cancel at the first question changes nothing.
    fillNextDialog("b", {}, "c");
    // Cancelling at the only question leaves the text unchanged, and the output window reports
    // "String not found".
    answerQuestions({"&Cancel"});
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(text(), "a a a\nb a");
    EXPECT_EQ(lastOutputLine(), "String not found");
}

TEST_F(SearchGuiTest, ARegularExpressionReplaceUsesGroupsAndIsUndoneAsOne) {
    startIde({file("g.c", "f(1, 22);\ng(333);\n")});
    // With no clicks the previous test was asked questions, so clicking "Confirmation" here
    // switches confirmation off. "\\1" puts the text of group 1 between angle brackets.
    fillNextDialog("([0-9]+)", {"Regular expression", "Confirmation"}, "<\\1>");
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(text(), "f(<1>, <22>);\ng(<333>);");
    EXPECT_EQ(lastOutputLine(), "3 substitutions");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "f(1, 22);\ng(333);");

    // A bad expression is reported and replaces nothing.
    fillNextDialog("(1", {}, "x");
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(text(), "f(1, 22);\ng(333);");
}

TEST_F(SearchGuiTest, SearchingAllWindowsGoesOnInTheNextWindow) {
    startIde({file("one.c", "alpha\n"), file("two.c", "beta\ngamma\n")});
    ide->activate(*ide->editorWindows()[0]);
    ASSERT_EQ(title(), "one.c");
    fillNextDialog("gamma", {"All windows"});
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(title(), "two.c");
    EXPECT_EQ(caret(), std::make_pair(2, 5));
    EXPECT_EQ(selection(), "gamma");

    // Around all windows and back to the start: nothing more.
    key(Qt::Key_F3);
    EXPECT_EQ(message(), "String not found");
}

TEST_F(SearchGuiTest, TheSearchOptionsComeBackAtTheNextStart) {
    // A run without files on the command line is the one whose settings are kept.
    startIde();
    // The file is opened after start-up rather than named on the command line, so the options are
    // saved when the IDE closes.
    ide->openFileWindow(file("o.c", "int a;\n"));
    fillNextDialog("a", {"Regular expression", "All windows"});
    key(Qt::Key_F, Qt::ControlModifier);
    closeIde();

    startIde();
    bool regex = false, allWindows = false;
    onNextDialog<SearchDialog>([&](SearchDialog& dialog) {
        regex = buttonLabelled(dialog, "Regular expression")->isChecked();
        allWindows = buttonLabelled(dialog, "All windows")->isChecked();
        // Rejecting the dialog only reads the restored check boxes and starts no search.
        dialog.reject();
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(regex);
    EXPECT_TRUE(allWindows);
}

} // namespace
} // namespace scrib::testing
