// The Editor Settings and Syntax Hilighting dialogs driven from their menu
// items, what they change in the windows, and the settings files they leave
// for the next start.
#include "tests/yarn/yarn_fixture.h"
#include "yarn/settings/default_syntax.h"
#include "yarn/settings/settings_files.h"
#include "yarn/ui/editor_settings_dialog.h"
#include "yarn/ui/status_window.h"
#include "yarn/ui/syntax_dialog.h"
#include "yarn/ui/yarn_ids.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace yarn::testing {
namespace {

using Kind = platform::ScriptedUi::Kind;

class YarnSettingsTest : public YarnTest {
protected:
    // Installs the default syntax before start so that account.e opens coloured.
    void startWithClass() {
        testing_support::WriteFile(base() + ".stx", EncodeSyntaxColoring(DefaultEiffelSyntax()));
        start({writeFile("account.e", "class ACCOUNT\nfeature\n    balance: INTEGER\nend\n")});
    }

    // Widgets are looked up by object name, so these tests rely on the dialog keeping names such
    // as "Categories".
    static QListWidget* list(QDialog& dialog, const char* name) {
        return dialog.findChild<QListWidget*>(QLatin1String(name));
    }
    static QPushButton* button(QDialog& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }
    // The label must match exactly one entry; otherwise the ASSERT fails the test and returns from
    // this helper.
    static void select(QListWidget* entries, const char* text) {
        const auto found = entries->findItems(QLatin1String(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        entries->setCurrentItem(found.front());
    }
    static std::vector<std::string> texts(QListWidget* entries) {
        std::vector<std::string> result;
        for (int row = 0; row < entries->count(); ++row)
            result.push_back(entries->item(row)->text().toStdString());
        return result;
    }
    // Presses Add and types the new entry's label.
    static void add(QDialog& dialog, const char* addButton, const char* listName,
                    const char* text) {
        button(dialog, addButton)->click();
        // Add opens an inline editor in the list, found here as a QLineEdit under the list's
        // viewport; Return commits it.
        auto* editor = list(dialog, listName)->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QLatin1String(text));
        QTest::keyClick(editor, Qt::Key_Return);
        settle(); // the list takes the label after the key
    }

    // Whether a cell of the view shows a pixel close to the colour.
    bool cellShows(const ledit::TextPosition& at, ledit::ColorRef colour) {
        CYarnView& view = activeView();
        const QImage image = view.viewport()->grab().toImage();
        const QRect cell = view.cellRect({at.line, at.column});
        // A ColorRef holds red in its low byte, then green, then blue: 0x0078E6 gives red 230,
        // green 120, blue 0.
        const QColor wanted(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - wanted.red()) < 40 &&
                    std::abs(pixel.green() - wanted.green()) < 40 &&
                    std::abs(pixel.blue() - wanted.blue()) < 40)
                    return true;
            }
        return false;
    }
};

TEST_F(YarnSettingsTest, EditorSettingsTakeEffectOnOkAndComeBackAtTheNextStart) {
    startWithClass();
    const EditorSettings before = frame().editorSettings();

    // A font chosen and then cancelled changes nothing.
    ui.answerFont({"Serif", 20, 700, false, false, false});
    whenModal<EditorSettingsDialog>([](EditorSettingsDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        dialog.reject();
    });
    frame().runCommand(ID_EDITOR_SETTINGS);
    EXPECT_EQ(frame().editorSettings(), before);

    // The first answer was used up, so another is queued for the second dialog.
    ui.answerFont({"Serif", 20, 700, false, false, false});
    whenModal<EditorSettingsDialog>([](EditorSettingsDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("EditorFont"))->click();
        dialog.findChild<QLineEdit*>(QStringLiteral("TabSize"))->setText("8");
        // Both check boxes are toggled from their current values, ending with word wrap on and
        // auto-arrange off.
        dialog.findChild<QCheckBox*>(QStringLiteral("WordWrap"))->click();
        dialog.findChild<QCheckBox*>(QStringLiteral("AutoArrange"))->click();
        dialog.accept();
    });
    frame().runCommand(ID_EDITOR_SETTINGS);
    const EditorSettings& now = frame().editorSettings();
    EXPECT_EQ(now.tabSize, 8);
    EXPECT_EQ(now.wordWrap, 1);
    EXPECT_EQ(now.autoArrange, 0);
    EXPECT_EQ(now.editorFont.faceName, "Serif");
    // The chosen size 20 is stored as the height -20.
    EXPECT_EQ(now.editorFont.height, -20);
    EXPECT_EQ(now.editorFont.weight, 700);
    // With word wrap on, the view shows no horizontal scroll bar.
    EXPECT_EQ(activeView().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(activeView().cellRect({0, 1}).height(), 20);

    quit();
    // The new run reads the settings back from the file written when the program quit, and marks
    // them unchanged.
    start();
    EXPECT_EQ(frame().editorSettings().tabSize, 8);
    EXPECT_EQ(frame().editorSettings().editorFont.faceName, "Serif");
    EXPECT_FALSE(frame().editorSettings().changed);
}

TEST_F(YarnSettingsTest, ATabSizeOutOfRangeKeepsTheDialogOpen) {
    startWithClass();
    bool stillOpen = false;
    whenModal<EditorSettingsDialog>([&](EditorSettingsDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("TabSize"))->setText("0");
        // accept() leaves the dialog open when the tab size is out of range, so reject() is what
        // closes it.
        dialog.accept();
        stillOpen = dialog.isVisible();
        dialog.reject();
    });
    frame().runCommand(ID_EDITOR_SETTINGS);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ui.texts(Kind::Message),
              (std::vector<std::string>{"Enter a tab size from 1 to 64."}));
    // The rejected value is not applied: the tab size stays at 4.
    EXPECT_EQ(frame().editorSettings().tabSize, 4);
}

TEST_F(YarnSettingsTest, KeywordsAndCategoriesChangeTheColoursOfTheViews) {
    startWithClass();
    const ledit::ColorRef keyword = ledit::Rgb(0, 0, 160);
    const ledit::ColorRef mine = ledit::Rgb(230, 120, 0);
    EXPECT_TRUE(cellShows({0, 1}, keyword));  // class
    EXPECT_FALSE(cellShows({2, 5}, keyword)); // balance

    // The colour answers are used in order: the first by the Mine category's colour button, the
    // second by the window colour button.
    ui.answerColor(mine);
    ui.answerColor(ledit::Rgb(255, 255, 200));
    whenModal<SyntaxDialog>([&](SyntaxDialog& dialog) {
        QListWidget* categories = list(dialog, "Categories");
        EXPECT_EQ(texts(categories),
                  (std::vector<std::string>{"Keywords", "Entities", "Basic classes"}));
        // Without a category, its buttons wait.
        EXPECT_FALSE(button(dialog, "AddKeyword")->isEnabled());
        // With no category selected, this only shows the message checked below and leaves the
        // queued colour for the later click.
        button(dialog, "CategoryColor")->click();

        select(categories, "Keywords");
        select(list(dialog, "Keywords"), "class");
        button(dialog, "DelKeyword")->click();
        add(dialog, "AddKeyword", "Keywords", "balance");

        // A new category stays while it has no keywords, with its colour.
        add(dialog, "AddCategory", "Categories", "Mine");
        // Moving away and back shows that the new, empty category is kept.
        select(categories, "Entities");
        select(categories, "Mine");
        button(dialog, "CategoryColor")->click();
        add(dialog, "AddKeyword", "Keywords", "ACCOUNT");
        EXPECT_EQ(texts(categories),
                  (std::vector<std::string>{"Keywords", "Entities", "Basic classes", "Mine"}));

        select(list(dialog, "WindowColors"), "Background");
        button(dialog, "WindowColor")->click();
        dialog.accept();
    });
    frame().runCommand(ID_SYNTAX_SETTINGS);
    // The only message comes from the click made with no category selected.
    EXPECT_EQ(ui.texts(Kind::Message),
              (std::vector<std::string>{
                  "An entry on the 'Category' list must be selected before using this function!"}));
    EXPECT_FALSE(cellShows({0, 1}, keyword)); // class: no keyword any more
    EXPECT_TRUE(cellShows({2, 5}, keyword));  // balance
    EXPECT_TRUE(cellShows({0, 7}, mine));     // ACCOUNT
    const QImage image = activeView().viewport()->grab().toImage();
    // A pixel near the bottom-right corner shows the new background colour.
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4), QColor(255, 255, 200));

    quit();
    CSyntaxColoring stored;
    // Quitting saved the syntax settings, which read back with the changes made in the dialog.
    EXPECT_EQ(LoadSyntaxSettings(base() + ".stx", stored), SettingsFileState::Read);
    // The first set is the one account.e uses, holding the keywords changed above.
    const CSyntaxSet& eiffel = stored.sets.front();
    EXPECT_EQ(eiffel.keywordColours.find("class"), nullptr);
    EXPECT_EQ(*eiffel.keywordCategories.find("ACCOUNT"), "Mine");
    EXPECT_EQ(*eiffel.keywordColours.find("ACCOUNT"), mine);
}

TEST_F(YarnSettingsTest, CancelDiscardsTheSyntaxDialogsChanges) {
    startWithClass();
    const CSyntaxColoring before = frame().syntaxColoring();
    whenModal<SyntaxDialog>([&](SyntaxDialog& dialog) {
        add(dialog, "AddFileType", "FileTypes", ".ace;.ACE");
        // The new file type is appended after ".e".
        EXPECT_EQ(texts(list(dialog, "FileTypes")), (std::vector<std::string>{".e", ".ace;.ACE"}));
        select(list(dialog, "FileTypes"), ".e");
        button(dialog, "DelFileType")->click();
        dialog.reject();
    });
    frame().runCommand(ID_SYNTAX_SETTINGS);
    // Cancel discards the added file type and the deleted ".e" alike.
    EXPECT_EQ(frame().syntaxColoring(), before);
}

TEST_F(YarnSettingsTest, DamagedSettingsFilesAreKeptUntilTheSettingsChange) {
    // Bytes that the settings reader cannot read.
    const std::string damagedCfg = "\x04"
                                   "1.0a\x01\x02";
    const std::string damagedStx("\x01\x00\x09\x00", 4);
    testing_support::WriteFile(base() + ".cfg", damagedCfg);
    testing_support::WriteFile(base() + ".stx", damagedStx);
    start();
    // Each damaged file is reported at start, the editor settings first.
    ASSERT_EQ(ui.errors().size(), 2u);
    EXPECT_TRUE(ui.errors()[0].starts_with("Error reading editor settings!"));
    EXPECT_TRUE(ui.errors()[1].starts_with("Error reading syntax hilight settings!"));
    // Unreadable editor settings fall back to the defaults.
    EXPECT_EQ(frame().editorSettings(), EditorSettings{});
    quit();
    // Quitting without changing any setting leaves the damaged file as it was.
    EXPECT_EQ(testing_support::ReadFile(base() + ".cfg"), damagedCfg);

    // Drops the first run's record of messages and answers before the second start.
    ui.clear();
    start();
    // Accepting the dialog without changes still writes editor settings that read back cleanly.
    whenModal<EditorSettingsDialog>([](EditorSettingsDialog& dialog) { dialog.accept(); });
    frame().runCommand(ID_EDITOR_SETTINGS);
    quit();
    EditorSettings stored;
    EXPECT_EQ(LoadEditorSettings(base() + ".cfg", stored), SettingsFileState::Read);
    // The syntax settings were not changed, so their damaged file stays as written.
    EXPECT_EQ(testing_support::ReadFile(base() + ".stx"), damagedStx);
}

TEST_F(YarnSettingsTest, TheOutputWindowTakesTheOutputFont) {
    startWithClass();
    ui.answerFont({"Monospace", 11, 400, false, false, false});
    whenModal<EditorSettingsDialog>([](EditorSettingsDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("OutputFont"))->click();
        dialog.accept();
    });
    frame().runCommand(ID_EDITOR_SETTINGS);
    // The output view takes the chosen size 11 as its font's pixel size.
    EXPECT_EQ(frame().outputView()->font().pixelSize(), 11);
}

} // namespace
} // namespace yarn::testing
