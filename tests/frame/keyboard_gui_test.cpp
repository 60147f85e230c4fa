// Bookmarks, keyboard templates and the key customisation, used from their
// menu items, keys and dialogs in a running IDE.
#include "base/commands/command_ids.h"
#include "frame/ui/key_dialog.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "frame/ui/templates_dialog.h"
#include "tests/frame/ide_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

// Fixture for the keyboard tests. It adds menu, line, window and bookmark-chooser helpers to the
// IdeTest helpers used below, such as key, caret, file, startIde and onNextDialog.
class KeyboardTest : public IdeTest {
protected:
    void choose(int command) {
        // The menus are refreshed first, so that the item's enabled state matches the current
        // document. A missing or greyed item ends this helper with a fatal failure, and the action
        // is not triggered.
        ide->frame().menus()->refreshAll();
        QAction* action = ide->frame().menus()->action(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // The line number goes straight to the dispatcher as the GotoLineNumber command's argument.
    void gotoLine(int line) { ide->dispatcher().dispatch(cmd::GotoLineNumber, line); }
    // This is compared with the paths that file() returns.
    std::string activeName() const { return window().view().document->name; }
    // Answers the next "Book marks" chooser with `row`; records the rows shown.
    void answerBookmarks(int row) {
        // The answer must be registered before the command that opens the chooser. Every call
        // appends the rows shown to `listed`, so a test clears it before checking a later listing
        // on its own.
        onNextDialog<QDialog>([this, row](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "Bookmarks");
            auto* list = dialog.findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // `row` indexes the list as it is shown. For example, 1 picks "b2" from {"a3", "b2"}.
            list->setCurrentRow(row);
            dialog.accept();
        });
    }
    QStringList listed;
};

TEST_F(KeyboardTest, BookmarksFollowTheirLinesAcrossWindows) {
    const std::string a = file("a.c", "a1\na2\na3\n");
    const std::string b = file("b.c", "b1\nb2\n");
    startIde({a, b});
    ide->openFileWindow(b);
    gotoLine(2);
    key(Qt::Key_F2, Qt::ControlModifier); // Set
    ide->openFileWindow(a);
    gotoLine(3);
    choose(cmd::BookmarkSet);
    gotoLine(1);
    key(Qt::Key_Return); // two lines above the bookmark
    key(Qt::Key_Return);

    key(Qt::Key_F2, Qt::AltModifier); // Goto next: from the newest to the older
    EXPECT_EQ(activeName(), b);
    EXPECT_EQ(caret(), (std::pair{2, 0}));
    key(Qt::Key_F2, Qt::AltModifier); // round to the first
    EXPECT_EQ(activeName(), a);
    EXPECT_EQ(caret(), (std::pair{5, 0}));

    // Each row shows the text of the bookmarked line, so the a.c bookmark still reads "a3" after
    // it moved. Picking row 1 activates b.c.
    answerBookmarks(1);
    choose(cmd::BookmarkGoto);
    EXPECT_EQ(listed, (QStringList{"a3", "b2"}));
    EXPECT_EQ(activeName(), b);

    // Deleting row 0 removes the a.c bookmark, so the next chooser lists only "b2".
    answerBookmarks(0);
    choose(cmd::BookmarkDelete);
    listed.clear();
    answerBookmarks(0);
    choose(cmd::BookmarkGoto);
    EXPECT_EQ(listed, (QStringList{"b2"}));

    gotoLine(2);
    key(Qt::Key_Home);
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    key(Qt::Key_Delete); // the bookmarked line is gone, and with it the last bookmark
    ide->frame().menus()->refreshAll();
    EXPECT_FALSE(ide->frame().menus()->action(cmd::BookmarkGoto)->isEnabled());
    ide->dispatcher().dispatch(cmd::BookmarkGoto);
    EXPECT_EQ(ui.errors().back(), "No book marks defined");
}

TEST_F(KeyboardTest, ATemplateDefinedInItsDialogIsTypedByControlAndItsLetter) {
    startIde({file("t.c", "int x;\n")});
    // The Letter box refuses "7" and takes "t". The dialog's caret is set to offset 5 in the body,
    // just after "for (".
    onNextDialog<TemplatesDialog>([](TemplatesDialog& dialog) {
        auto* letter = dialog.findChild<QLineEdit*>("Letter");
        QTest::keyClicks(letter, "7");
        EXPECT_EQ(letter->text(), "") << "only letters";
        QTest::keyClicks(letter, "t");
        auto* contents = dialog.findChild<QPlainTextEdit*>("Contents");
        contents->setPlainText("for (;;) {\n}\n");
        QTextCursor caret = contents->textCursor();
        caret.setPosition(5);
        contents->setTextCursor(caret);
        QTest::mouseClick(dialog.findChild<QPushButton*>("Add"), Qt::LeftButton);
        EXPECT_EQ(dialog.findChild<QListWidget*>("Letters")->count(), 1);
        dialog.accept();
    });
    choose(cmd::KeyboardTemplates);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(text(), "for (;;) {\n\t}\n\tint x;") << "typed as the keys would: indented";
    EXPECT_EQ(caret(), (std::pair{1, 5}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "int x;") << "one undo record";
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(text(), "int x;") << "a letter without a template types nothing";
    key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text(), "\tint x;") << "Control+I is a tab";
}

// Drives the key dialog: chooses the menu item that starts with `item`, types
// `keys` and presses Change; then Validate.
void customise(KeyDialog& dialog, const QString& item, const QString& keys) {
    // Items match by the start of their text, mnemonic '&' included, and only the first match is
    // triggered. A trailing tab in the prefix, as in "&Save\t", keeps it from matching longer
    // texts that begin the same way.
    for (QAction* action : dialog.findChild<QMenuBar*>()->findChildren<QAction*>()) {
        if (action->text().startsWith(item)) {
            action->trigger();
            break;
        }
    }
    auto* box = dialog.findChild<QLineEdit*>("Keys");
    // The box is cleared first, so each call's keys replace the previous entry instead of adding
    // to it.
    box->clear();
    QTest::keyClicks(box, keys);
    QTest::mouseClick(dialog.findChild<QPushButton*>("Change"), Qt::LeftButton);
}

TEST_F(KeyboardTest, ACustomisedKeySurvivesARestart) {
    startIde();
    // One yes answer is queued. It must be used up by the end of the dialog, which the
    // pending-answers check confirms.
    ui.answerYes();
    onNextDialog<KeyDialog>([](KeyDialog& dialog) {
        // The first two keys are refused with errors, one used by the system and one reserved.
        // Only "ctrl+k" is taken, and it is shown normalised as "Ctrl+K".
        customise(dialog, "&Mark block", "Alt+F4");
        customise(dialog, "&Mark block", "Shift+F3");
        customise(dialog, "&Mark block", "ctrl+k");
        EXPECT_EQ(dialog.findChild<QLabel*>("CurrentKey")->text(), "Ctrl+K");
        QTest::mouseClick(dialog.findChild<QPushButton*>("Validate"), Qt::LeftButton);
    });
    choose(cmd::CustomizeKeyboard);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"Alt+F4 is already used by Windows!",
                                                     "Shift+F3 is reserved by Scrib (utilities)"}));
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    closeIde();

    startIde({file("b.c", "f()\n{\n    x;\n}\n")});
    ide->frame().menus()->refreshAll();
    EXPECT_TRUE(ide->frame().menus()->action(cmd::MarkBlock)->text().endsWith("\tCtrl+K"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_K, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ide->editor().pasteBuffer, "\n    x;\n}");
}

TEST_F(KeyboardTest, CancellingTheKeyDialogKeepsTheKeys) {
    startIde();
    ui.answerYes();
    onNextDialog<KeyDialog>([](KeyDialog& dialog) {
        // The change is made and then the dialog is rejected, so Save keeps Ctrl+S.
        customise(dialog, "&Save\t", "Ctrl+Shift+Q");
        dialog.reject();
    });
    choose(cmd::CustomizeKeyboard);
    ide->frame().menus()->refreshAll();
    EXPECT_TRUE(ide->frame().menus()->action(cmd::Save)->text().endsWith("\tCtrl+S"));
}

} // namespace
} // namespace scrib::testing
