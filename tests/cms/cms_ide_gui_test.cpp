// Put and Get from the Versions menu of the running IDE on the offscreen
// platform: the dialogs filled as a user fills them, the question before a file
// is replaced, the lock shown in the list of revisions, the ID line stamped on
// save, and the editor window following the file on disk.
#include "base/commands/command_ids.h"
#include "cms/admin.h"
#include "cms/archive_reader.h"
#include "cms/user_name.h"
#include "editor/text/document.h"
#include "editor/window/editor_window.h"
#include "frame/output/output_window.h"
#include "frame/project_area.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "project/cms_operations.h"
#include "project/project.h"
#include "project/project_host.h"
#include "project/settings/settings.h"
#include "project/ui/access_rights_dialog.h"
#include "project/ui/choose_module_dialog.h"
#include "project/ui/cms_dialogs.h"
#include "project/ui/journal_dialog.h"
#include "tests/frame/ide_fixture.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <utility>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;

class CmsIdeTest : public IdeTest {
protected:
    // The IDE on `file`, in the project DEMO that holds it; the user ANNE is a
    // second CMS user of the project.
    void start(const std::string& file) {
        startIde({file});
        area_ = std::make_unique<ProjectArea>(*ide);
        Project& project = ideState().project;
        project.name = "DEMO";
        project.sourcesDir = dir.path().string();
        project.files = {"FOO.C", "BAR.C"};
        project.users = {cms::SystemUserName(), "ANNE"};
        project.cmsDirectory = dir.file("CMS");
        project.cmsOptions.putOptions = CmsOptions::PutKeepSource;
        project.cmsOptions.lockOptions = CmsOptions::LockUse;
        // The project's key, as a project made in the IDE has it.
        const bool saving = std::exchange(ideState().savingEnabled, true);
        ASSERT_EQ(SaveProjectData(kProjectFilesPart), 1);
        ideState().savingEnabled = saving;
    }

    // The next "Open a CMS file" takes `module` from the project's list.
    void chooseModule(const QString& module) {
        onNextDialog<ChooseModuleDialog>([module](ChooseModuleDialog& dialog) {
            QListWidget* list = dialog.filesList();
            const auto items = list->findItems(module, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(items.front()).center());
            QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
        });
    }

    void run(int command) {
        ide->frame().menus()->refreshAll();
        QAction* item = ide->frame().menus()->action(command);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }

    QStringList messages() const {
        QListWidget* list = ide->frame().outputWindow()->list();
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

    // Versions > Put... with a description, the lock box as given.
    void put(const QString& description, bool lock) {
        onNextDialog<PutDialog>([=](PutDialog& dialog) {
            EXPECT_TRUE(dialog.fileField()->currentText().endsWith("FOO.C"));
            EXPECT_TRUE(dialog.keepSourceBox()->isChecked()) << "the source is kept by default";
            dialog.lockBox()->setChecked(lock);
            QTest::keyClicks(dialog.descriptionField(), description);
            dialog.accept();
        });
        run(cmd::CmsPut);
    }

    std::string archive() const { return dir.file("CMS/FOO.C"); }

private:
    std::unique_ptr<ProjectArea> area_;
};

TEST_F(CmsIdeTest, PutEditPutThenGetTheFirstRevisionBack) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ASSERT_EQ(text(), "int first;");

    ui.answerYes(); // "Cms directory does not exist. Create it?"
    put("the first", true);
    ASSERT_TRUE(std::filesystem::exists(archive())) << ui.errors().size();
    EXPECT_TRUE(messages().contains("Initial revision: 1.1"))
        << messages().join('\n').toStdString();
    EXPECT_TRUE(messages().contains("Put command done. Termination code 1"));

    // An ID line with room for the date, stamped by the save.
    key(Qt::Key_Home, Qt::ControlModifier);
    type("static char *_CMSID = \"$CmsFile: FOO $ $Date:                    $\";");
    key(Qt::Key_Return);
    key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = ReadFile(working);
    const std::string year = std::to_string(1900 + [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year;
    }());
    EXPECT_NE(saved.find("$Date:" + year + "."), std::string::npos) << saved;

    put("an ID line", false);
    EXPECT_TRUE(messages().contains("New revision 1.2, last revision was 1.1"))
        << messages().join('\n').toStdString();
    EXPECT_NE(ReadFile(archive()).find("an ID line"), std::string::npos);

    // Get 1.1 back, chosen in the list, after the question about the file.
    ui.answerYes(); // "... exists already. Erase it?"
    chooseModule("FOO.C");
    onNextDialog<GetDialog>([](GetDialog& dialog) {
        QListWidget* list = dialog.revisionsList();
        ASSERT_EQ(list->count(), 2);
        EXPECT_TRUE(list->item(0)->text().startsWith("1.2"));
        EXPECT_FALSE(list->item(0)->text().contains("locked by"))
            << "the Put without the lock box took the lock away";
        list->setCurrentRow(1);
        EXPECT_EQ(dialog.revisionField()->text(), "1.1");
        EXPECT_FALSE(dialog.overwriteBox()->isChecked());
        dialog.lockBox()->setChecked(true);
        dialog.accept();
    });
    run(cmd::CmsGet);
    EXPECT_EQ(ui.pendingAnswers(), 0u) << "the overwrite question was asked";
    EXPECT_EQ(ReadFile(working), "int first;\r\n");
    EXPECT_EQ(text(), "int first;") << "the window shows the file got";
    EXPECT_TRUE(messages().contains("revision 1.1 (locked)"))
        << messages().join('\n').toStdString();

    // The lock is shown the next time the revisions are listed.
    chooseModule("FOO.C");
    onNextDialog<GetDialog>([](GetDialog& dialog) {
        QListWidget* list = dialog.revisionsList();
        ASSERT_EQ(list->count(), 2);
        const QString user = QString::fromStdString(cms::SystemUserName());
        EXPECT_TRUE(list->item(1)->text().endsWith("locked by " + user))
            << list->item(1)->text().toStdString();
        dialog.reject();
    });
    run(cmd::CmsGet);
}

// The menu is reached from the keyboard: Alt+V, then the item's letter.
TEST_F(CmsIdeTest, VersionsMenuByKeyboard) {
    start(file("FOO.C", "int first;\r\n"));
    bool shown = false;
    onNextDialog<PutDialog>([&shown](PutDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    QTest::keyClick(&ide->frame(), Qt::Key_V, Qt::AltModifier);
    QWidget* menu = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&menu] { return (menu = QApplication::activePopupWidget()); }, 5000))
        << "Alt+V opens the Versions menu";
    QTest::keyClick(menu, Qt::Key_P);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 5000)) << "P chooses Put...";
}

// Answering No keeps the working file and sets no lock; an empty file name or a
// missing output directory keeps the dialog open with its message.
TEST_F(CmsIdeTest, RefusalsChangeNothing) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes();
    put("the first", false);
    ASSERT_TRUE(std::filesystem::exists(archive()));
    const std::string stored = ReadFile(archive());

    file("FOO.C", "int changed;\r\n");
    ui.answerNo();
    chooseModule("FOO.C");
    onNextDialog<GetDialog>([](GetDialog& dialog) {
        dialog.moduleField()->setCurrentText("");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "no file name";
        dialog.moduleField()->setCurrentText("FOO.C");
        dialog.outputDirectoryField()->setText("no/such/directory");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "no such directory";
        dialog.outputDirectoryField()->clear();
        dialog.lockBox()->setChecked(true);
        dialog.accept();
    });
    run(cmd::CmsGet);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"Empty file name?",
                                                     "Directory no/such/directory not found"}));
    EXPECT_EQ(ReadFile(working), "int changed;\r\n");
    EXPECT_EQ(ReadFile(archive()), stored) << "No sets no lock";
}

// The files of a new project that uses the CMS get their first revision, locked,
// and stay where they are.
TEST_F(CmsIdeTest, NewProjectFilesGetTheirFirstRevision) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes(); // "Cms directory does not exist. Create it?"
    projectHost().putFirstRevision(working);
    ASSERT_TRUE(std::filesystem::exists(archive())) << ui.errors().size();
    const cms::Archive stored = cms::ReadArchiveFile(archive());
    EXPECT_EQ(stored.head, "1.1");
    EXPECT_EQ(stored.findDelta("1.1")->lockedBy, cms::SystemUserName());
    EXPECT_EQ(ReadFile(working), "int first;\r\n");
}

// "Change locks..." locks the chosen revision, and unlocks it when it is locked;
// "&Defaults..." makes the chosen revision the default branch.
TEST_F(CmsIdeTest, ChangeLocksAndDefaultsActOnTheChosenRevision) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes();
    put("the first", false);
    ASSERT_TRUE(std::filesystem::exists(archive()));

    const auto choose = [this](int command, const QString& revision) {
        chooseModule("FOO.C");
        onNextDialog<RevisionChooserDialog>([revision](RevisionChooserDialog& dialog) {
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible()) << "OK needs a chosen revision";
            const auto items = dialog.revisionsList()->findItems(revision, Qt::MatchStartsWith);
            ASSERT_EQ(items.size(), 1);
            dialog.revisionsList()->setCurrentItem(items.front());
            dialog.accept();
        });
        run(command);
    };
    const std::string user = cms::SystemUserName();
    choose(cmd::CmsChangeLocks, "1.1");
    EXPECT_EQ(cms::ReadArchiveFile(archive()).findDelta("1.1")->lockedBy, user);
    EXPECT_TRUE(messages().contains("1.1 locked")) << messages().join('\n').toStdString();
    choose(cmd::CmsChangeLocks, "1.1");
    EXPECT_EQ(cms::ReadArchiveFile(archive()).findDelta("1.1")->lockedBy, "");

    file("FOO.C", "int second;\r\n");
    put("the second", false);
    choose(cmd::CmsDefaults, "1.1");
    EXPECT_EQ(cms::ReadArchiveFile(archive()).defaultBranch, "1.1");
    EXPECT_TRUE(ui.errors().empty()) << ui.errors().front();
}

// "Erase..." deletes the revisions chosen; choosing them all asks first, and No
// deletes nothing.
TEST_F(CmsIdeTest, EraseDeletesTheChosenRevisions) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes();
    put("the first", false);
    file("FOO.C", "int second;\r\n");
    put("the second", false);
    file("FOO.C", "int third;\r\n");
    put("the third", false);

    const auto erase = [this](std::vector<int> rows) {
        chooseModule("FOO.C");
        onNextDialog<RevisionChooserDialog>([rows](RevisionChooserDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "CMS: Delete revisions");
            ASSERT_EQ(dialog.revisionsList()->count(), 3);
            for (int row : rows)
                dialog.revisionsList()->item(row)->setSelected(true);
            dialog.accept();
        });
        run(cmd::CmsErase);
    };
    ui.answerNo(); // "Do you really want to delete all revisions ?"
    erase({0, 1, 2});
    EXPECT_EQ(cms::ReadArchiveFile(archive()).deltas().size(), 3u);

    erase({1});
    const cms::Archive left = cms::ReadArchiveFile(archive());
    EXPECT_EQ(left.deltas().size(), 2u);
    EXPECT_EQ(left.findDelta("1.2"), nullptr);
    EXPECT_TRUE(ui.errors().empty()) << ui.errors().front();
}

// "Open a CMS file" comes first: a typed name selects its entry, a name outside
// the project or no name is refused, and the choice is offered again next time.
TEST_F(CmsIdeTest, OpenACmsFileChoosesAProjectFile) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes();
    put("the first", false);

    onNextDialog<ChooseModuleDialog>([](ChooseModuleDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open a CMS file");
        EXPECT_EQ(dialog.filesList()->count(), 2);
        EXPECT_FALSE(dialog.openButton()->isEnabled()) << "nothing chosen before";
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(dialog.fileField(), "NOT.C");
        EXPECT_TRUE(dialog.openButton()->isEnabled());
        QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "not a project file";
        dialog.fileField()->clear();
        QTest::keyClicks(dialog.fileField(), "FOO.C");
        ASSERT_NE(dialog.filesList()->currentItem(), nullptr);
        EXPECT_EQ(dialog.filesList()->currentItem()->text(), "FOO.C");
        QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    });
    bool shown = false;
    onNextDialog<RevisionChooserDialog>([&shown](RevisionChooserDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.moduleField()->currentText(), "FOO.C");
        EXPECT_EQ(dialog.revisionsList()->count(), 1);
        dialog.reject();
    });
    run(cmd::CmsChangeLocks);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui.errors(),
              (std::vector<std::string>{"No files selected", "File NOT.C is not in the project"}));

    onNextDialog<ChooseModuleDialog>([](ChooseModuleDialog& dialog) {
        EXPECT_EQ(dialog.fileField()->text(), "FOO.C") << "the module chosen last";
        EXPECT_TRUE(dialog.openButton()->isEnabled());
        dialog.reject();
    });
    run(cmd::CmsDefaults);

    ideState().project.name.clear();
    ui.clear();
    run(cmd::CmsGet);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"No project defined"}));
}

// Versions > Revisions... shows the archive's header; "Modify..." changes the
// access list: a user goes in once, and a name that only begins another one
// (ANNE, ANNETTE) is a name of its own.
TEST_F(CmsIdeTest, JournalShowsTheArchiveAndChangesItsAccessList) {
    const std::string working = file("FOO.C", "int first;\r\n");
    start(working);
    ui.answerYes();
    put("the first", true);
    file("FOO.C", "int second;\r\n");
    put("the second", true);
    cms::AdminRequest annette;
    annette.action = cms::AdminAction::SetAccessList;
    annette.names = {"ANNETTE", cms::SystemUserName()};
    ASSERT_EQ(AdministerProjectFile(working, annette), 1);
    const QString user = QString::fromStdString(cms::SystemUserName());

    chooseModule("FOO.C");
    onNextDialog<AccessRightsDialog>([](AccessRightsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Change access rights");
        QListWidget* access = dialog.accessListWidget();
        ASSERT_EQ(access->count(), 2);
        dialog.usersList()->setCurrentRow(1); // ANNE
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        ASSERT_EQ(access->count(), 3) << "ANNE once, beside ANNETTE";
        EXPECT_EQ(access->item(2)->text(), "ANNE");
        access->setCurrentRow(0);
        QTest::mouseClick(dialog.eraseButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    });
    onNextDialog<JournalDialog>([user](JournalDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Code Management System: Journal");
        EXPECT_EQ(dialog.headLabel()->text(), "1.2");
        EXPECT_EQ(dialog.defaultLabel()->text(), "1.2");
        EXPECT_EQ(dialog.countLabel()->text(), "2");
        EXPECT_EQ(dialog.locksLabel()->text(), user + " 1.2");
        EXPECT_EQ(dialog.descriptionField()->toPlainText().trimmed(), "the first");
        QTest::mouseClick(dialog.modifyButton(), Qt::LeftButton);
        QListWidget* access = dialog.accessList();
        ASSERT_EQ(access->count(), 2) << "shown as the archive has it now";
        EXPECT_EQ(access->item(0)->text(), user);
        EXPECT_EQ(access->item(1)->text(), "ANNE");
        QTest::mouseClick(dialog.editDescriptionButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.descriptionField()->toPlainText(), "the whole module");
        QPushButton* close = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&Close")
                close = button;
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    onNextDialog<DescriptionDialog>([](DescriptionDialog& dialog) {
        dialog.textField()->selectAll();
        QTest::keyClicks(dialog.textField(), "the whole module");
        dialog.accept();
    });
    run(cmd::CmsRevisions);
    EXPECT_EQ(cms::ReadArchiveFile(archive()).description, "the whole module\n")
        << "stored when the journal is closed";
    EXPECT_EQ(cms::ReadArchiveFile(archive()).accessList,
              (std::vector<std::string>{cms::SystemUserName(), "ANNE"}));
    EXPECT_TRUE(ui.errors().empty()) << ui.errors().front();
}

// Search > ID... puts the identification line above the text, replaces it the
// next time instead of adding a second one, and each step undoes as one.
TEST_F(CmsIdeTest, IdLineIsInsertedAtTheTopThenReplaced) {
    start(file("FOO.C", "int a;\r\nint b;\r\n"));
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    run(cmd::IdLine);
    const std::string prefix = "static char *_CMSID = \"$CmsFile: FOO $ $Date: ";
    const std::string inserted = text();
    ASSERT_TRUE(inserted.starts_with(prefix)) << inserted;
    const std::string first = inserted.substr(0, inserted.find('\n'));
    EXPECT_TRUE(first.ends_with(" $\";")) << first;
    EXPECT_EQ(inserted.substr(first.size()), "\nint a;\nint b;");
    EXPECT_EQ(caret(), std::make_pair(3, 1)) << "the caret stays on its text";
    EXPECT_TRUE(window().view().document->has(Document::HasCmsId));

    run(cmd::IdLine);
    const std::string replaced = text();
    EXPECT_TRUE(replaced.starts_with(prefix)) << replaced;
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), '\n'), 2) << replaced;
    EXPECT_EQ(caret(), std::make_pair(3, 1));

    run(cmd::Undo);
    EXPECT_EQ(text(), inserted);
    run(cmd::Undo);
    EXPECT_EQ(text(), "int a;\nint b;");
}

} // namespace
} // namespace scrib::testing
