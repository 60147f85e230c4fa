// The project dialogs driven as a user drives them.
#include "project/project_paths.h"
#include "project/ui/choose_project_dialog.h"
#include "project/ui/compile_file_dialog.h"
#include "project/ui/file_processor_dialog.h"
#include "project/ui/new_project_dialog.h"
#include "project/ui/project_files_dialog.h"
#include "project/ui/project_name_dialog.h"
#include "tests/project/project_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;

// Collects the item texts in row order so whole lists can be compared in one check.
QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Asserts that the text names exactly one item, then clicks that item's centre before the
// double-click. A failed assertion only leaves this helper, so the caller's next check fails too.
void DoubleClick(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    const QRect rect = list->visualItemRect(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

using ProjectDialogsTest = ProjectTest;

// The name field drops blanks as they are typed, so "my project" becomes "myproject". OK is only
// enabled while the name is not empty.
TEST_F(ProjectDialogsTest, ProjectNameTakesOneWord) {
    ProjectNameDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    QTest::keyClicks(dialog.nameField(), "my project");
    EXPECT_EQ(dialog.name(), "myproject") << "the blank cuts the text; typing goes on after it";
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.nameField()->selectAll();
    QTest::keyClick(dialog.nameField(), Qt::Key_Delete);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Project name?");
}

// "used" is registered as an existing project name, so typing it must be refused.
TEST_F(ProjectDialogsTest, NewProjectDefinitionFollowsTheTypedValues) {
    ideState().projectNames = {"used"};
    NewProjectDefinition definition;
    definition.name = "demo";
    Project record;
    NewProjectDialog dialog(definition, record);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Definition of a new project");
    EXPECT_TRUE(dialog.typeButton(CompilerFlags::ConsoleApplication)->isChecked());

    dialog.nameField()->clear();
    QTest::keyClicks(dialog.nameField(), "used");
    // Typing an existing name reports it and empties the field. A blank is dropped with its own
    // error.
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"A project with name \"used\" is already defined"});
    EXPECT_EQ(dialog.nameField()->text(), "");
    QTest::keyClicks(dialog.nameField(), "a b");
    EXPECT_EQ(dialog.nameField()->text(), "ab");
    EXPECT_EQ(script.errors().back(), "Do not use spaces here");

    QTest::keyClicks(dialog.pathField(), QString::fromStdString(WorkFile("p")));
    // Typing the path fills the output field with the path plus "/mox".
    EXPECT_EQ(dialog.outputField()->text().toStdString(), WorkFile("p/mox"));
    QTest::keyClick(dialog.typeButton(CompilerFlags::DynamicLibrary), Qt::Key_Space);
    dialog.versioningBox()->setChecked(true);

    script.clear();
    // The queued Yes answers the question about creating the missing path. Creating it makes both
    // the mox and CMS directories.
    script.answerYes(); // create the path
    QTest::keyClick(dialog.createButton(), Qt::Key_Space);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(definition.name, "ab");
    EXPECT_EQ(record.compilerFlags & CompilerFlags::ProjectTypeMask, CompilerFlags::DynamicLibrary);
    EXPECT_TRUE(IsDirectory(WorkFile("p/mox")));
    EXPECT_TRUE(IsDirectory(WorkFile("p/CMS")));
}

TEST_F(ProjectDialogsTest, NewProjectStaysOpenOnAnError) {
    NewProjectDefinition definition;
    definition.name = "demo";
    Project record;
    NewProjectDialog dialog(definition, record);
    dialog.show();
    // Create with an empty path reports the error and leaves the dialog open.
    QTest::keyClick(dialog.createButton(), Qt::Key_Space);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"You have to give a project path!"});

    // The scripted directory choice returns Work(), and Browse writes it into the path field.
    script.answerDirectory(Work(), Work());
    QTest::keyClick(dialog.browseButton(), Qt::Key_Space);
    EXPECT_EQ(dialog.pathField()->text().toStdString(), Work());
}

TEST_F(ProjectDialogsTest, FilesDialogAddsAndRemoves) {
    std::filesystem::create_directories(WorkFile("src/lib"));
    for (const char* file : {"src/main.c", "src/util.c", "src/notes.txt", "src/lib/x.c"})
        testing_support::WriteFile(WorkFile(file), "");
    Project project;
    project.name = "demo";
    project.sourcesDir = WorkFile("src");
    project.files = {"util.c"};
    ProjectFileSelection selection(project);
    ProjectFilesDialog dialog(selection);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Project files for demo");
    // The list shows "..", the subdirectories and the supported sources. notes.txt is hidden until
    // the "*.*" pattern is entered.
    EXPECT_EQ(Texts(dialog.filesList()), (QStringList{"..", "lib", "main.c", "util.c"}));
    EXPECT_EQ(Texts(dialog.projectList()), QStringList{"util.c"});

    // Double-clicking a file adds it to the project. Double-clicking a directory enters it.
    DoubleClick(dialog.filesList(), "main.c");
    DoubleClick(dialog.filesList(), "lib");
    EXPECT_EQ(Texts(dialog.filesList()), (QStringList{"..", "x.c"}));
    DoubleClick(dialog.filesList(), "x.c");
    // Files under the sources directory are added by bare name. A file in a subdirectory is added
    // with its full path.
    EXPECT_EQ(Texts(dialog.projectList()),
              (QStringList{"util.c", "main.c", QString::fromStdString(WorkFile("src/lib/x.c"))}));

    // An unsupported pattern is reported when Return is pressed.
    QTest::keyClicks(dialog.nameField(), "*.pas");
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Files of type *.pas not supported"});
    dialog.nameField()->clear();
    DoubleClick(dialog.filesList(), "..");
    QTest::keyClicks(dialog.nameField(), "*.*");
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_TRUE(Texts(dialog.filesList()).contains("notes.txt"));

    // Removing row 0 drops util.c. applyTo then writes the two remaining entries back in order.
    dialog.projectList()->setCurrentRow(0);
    QTest::keyClick(dialog.removeButton(), Qt::Key_Space);
    EXPECT_EQ(Texts(dialog.projectList()).size(), 2);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    selection.applyTo(project);
    EXPECT_EQ(project.files, (std::vector<std::string>{"main.c", WorkFile("src/lib/x.c")}));
}

// Removing the only file and accepting is refused, and the dialog stays open.
TEST_F(ProjectDialogsTest, FilesDialogRefusesAnEmptyList) {
    Project project;
    project.name = "demo";
    project.sourcesDir = Work();
    project.files = {"a.c"};
    ProjectFileSelection selection(project);
    ProjectFilesDialog dialog(selection);
    dialog.show();
    dialog.projectList()->setCurrentRow(0);
    QTest::keyClick(dialog.removeButton(), Qt::Key_Space);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"No files specified"});
}

TEST_F(ProjectDialogsTest, FileProcessorNeedsBothFields) {
    // The three values are the input file, the command and the output. Accept is refused until
    // both the command and the output field are filled.
    FileProcessorDialog dialog({"x.pas", "", ""});
    dialog.show();
    QTest::keyClicks(dialog.commandField(), "p2c x.pas");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"You must fill both fields"});
    QTest::keyClicks(dialog.outputField(), "x.c");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.processor(), (FileProcessor{"x.pas", "p2c x.pas", "x.c"}));
}

// Pressing the new-project button records NewProject as the choice.
TEST_F(ProjectDialogsTest, CompileFileAndProjectChoice) {
    CompileFileDialog compile("extra.c");
    compile.show();
    QTest::keyClick(compile.newProjectButton(), Qt::Key_Space);
    EXPECT_EQ(compile.choice(), CompileFileChoice::NewProject);

    // The first argument becomes the title and "two" starts as the choice. Double-clicking "three"
    // accepts the dialog with it.
    ChooseProjectDialog choose("Erase", {"one", "two", "three"}, "two");
    choose.show();
    EXPECT_EQ(choose.windowTitle(), "Erase");
    EXPECT_EQ(choose.chosen(), "two");
    DoubleClick(choose.list(), "three");
    EXPECT_EQ(choose.result(), QDialog::Accepted);
    EXPECT_EQ(choose.chosen(), "three");
}

} // namespace
} // namespace scrib
