// The configuration pages of a project driven as a user drives them.
#include "project/settings/settings.h"
#include "project/ui/config/compiler_page.h"
#include "project/ui/config/configuration_sheet.h"
#include "project/ui/config/debugger_page.h"
#include "project/ui/config/linker_page.h"
#include "tests/project/project_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace scrib {
namespace {

namespace F = CompilerFlags;

// Fixture over one Windows application named demo whose make directory is WorkFile("mox"). Pages
// take the project and settings by reference and apply() writes into them, so each test reads its
// results from these two members.
class ConfigPagesTest : public ProjectTest {
protected:
    // Tests change these values before building a page, because a page shows what the project
    // holds when it is built: test DebuggingLevelsImplyEachOther clears DebugInfo first and the
    // box starts unchecked.
    ConfigPagesTest() {
        project.name = "demo";
        // The make directory decides where the linker page puts a library's output (demo.dll lands
        // in mox), and it is why the debugger page debugs the output name.
        project.make = MakeSettings{Root() + "/bin/make.exe", "", WorkFile("mox")};
        project.outputName = "demo.exe";
        project.compilerFlags = F::WindowsApplication | F::DebugInfo;
    }

    // Space presses a focused button, as the mouse would, without the double-click
    // timing that quick mouse clicks run into.
    static void Click(QAbstractButton* button) { QTest::keyClick(button, Qt::Key_Space); }

    Project project;
    IdeSettings settings;
};

// The three debugging boxes form a chain: line numbers needs a stack trace, which needs debug
// info. Checking a deeper level checks the levels above it. Unchecking a level clears the levels
// below it, and checking it again does not bring them back.
TEST_F(ConfigPagesTest, DebuggingLevelsImplyEachOther) {
    project.compilerFlags &= ~F::DebugInfo;
    CompilerPage page(project, false);
    page.show();
    EXPECT_FALSE(page.debugInfoBox()->isChecked());
    Click(page.lineNumbersBox());
    EXPECT_TRUE(page.stackTraceBox()->isChecked());
    EXPECT_TRUE(page.debugInfoBox()->isChecked());
    Click(page.stackTraceBox()); // off: -g4 goes too
    EXPECT_FALSE(page.lineNumbersBox()->isChecked());
    Click(page.stackTraceBox()); // on again: -g4 stays off
    EXPECT_FALSE(page.lineNumbersBox()->isChecked());
    // Debug info is still on at this point, so this click turns it off and clears the stack trace
    // too. The click on line numbers that follows turns all three back on, and that is the state
    // apply stores.
    Click(page.debugInfoBox());
    EXPECT_FALSE(page.stackTraceBox()->isChecked());
    Click(page.lineNumbersBox());
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(project.compilerFlags & (F::DebugInfo | F::StackTrace | F::StackTraceLines),
              F::DebugInfo | F::StackTrace | F::StackTraceLines);
    EXPECT_TRUE(project.settingsChanged);
}

TEST_F(ConfigPagesTest, CompilerPageStoresItsFields) {
    // Align8 and Optimise are set so the page shows them and the test can then turn both off.
    project.compilerFlags |= F::Align8 | F::Optimise;
    project.includes = "";
    CompilerPage page(project, true);
    page.show();
    // The empty include path is shown as the compiler root's include directory.
    EXPECT_EQ(page.includesField()->text().toStdString(), Root() + "/include")
        << "an empty include path shows the compiler's";
    EXPECT_EQ(page.alignmentBox()->currentText(), "8");
    // Choosing "default" drops the alignment flag, which is why Align8 is missing from the final
    // flags.
    page.alignmentBox()->setCurrentIndex(page.alignmentBox()->findText("default"));
    // On apply, blanks become semicolons: "/a /b" is stored as "/a;/b".
    page.includesField()->setText("/a /b");
    QTest::keyClicks(page.definesField(), "DEBUG;X=1");
    // Optimise starts on, so this click clears it. PentiumPro starts off, so the next click sets
    // it.
    Click(page.optionBox(F::Optimise));
    Click(page.optionBox(F::PentiumPro));
    Click(page.allWarningsButton());
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(project.includes, "/a;/b");
    EXPECT_EQ(project.defines, "DEBUG;X=1");
    EXPECT_EQ(project.compilerFlags,
              F::WindowsApplication | F::DebugInfo | F::PentiumPro | F::AllWarnings);

    // The flag is reset so that the next apply is judged on its own.
    project.settingsChanged = false;
    CompilerPage again(project, false);
    again.apply();
    EXPECT_FALSE(project.settingsChanged) << "applying unchanged values changes nothing";
}

// The entry field is only enabled for a DLL. Choosing DLL fills in LibMain, which the test then
// overrides.
TEST_F(ConfigPagesTest, ChoosingDllOnAWindowsProject) {
    LinkerPage page(project, settings, false);
    page.show();
    EXPECT_FALSE(page.entryField()->isEnabled());
    Click(page.typeButton(F::DynamicLibrary));
    EXPECT_TRUE(page.entryField()->isEnabled());
    EXPECT_EQ(page.entryField()->text(), "LibMain");
    page.entryField()->setText("DllMain");
    // Commas, semicolons and blanks all become single blanks: "a.lib,b.lib; c.lib" is stored as
    // "a.lib b.lib c.lib".
    page.librariesField()->setText("a.lib,b.lib; c.lib");
    ASSERT_TRUE(page.apply());
    EXPECT_EQ(project.compilerFlags & F::ProjectTypeMask, F::DynamicLibrary);
    // The output becomes the make directory plus the project name with .dll, and the debugger's
    // program follows it (next check).
    EXPECT_EQ(project.outputName, WorkFile("mox/demo.dll"));
    EXPECT_EQ(project.dllEntry, "DllMain");
    EXPECT_EQ(project.libraries, "a.lib b.lib c.lib");
    EXPECT_EQ(settings.debuggerExeName, WorkFile("mox/demo.dll"));
    EXPECT_TRUE(project.settingsChanged);

    // For a static library the libraries field, the map file option and the no-debug-info option
    // are disabled, but NoUnderscores stays usable.
    Click(page.typeButton(F::StaticLibrary));
    EXPECT_FALSE(page.librariesField()->isEnabled());
    EXPECT_FALSE(page.optionBox(F::MapFile)->isEnabled());
    EXPECT_FALSE(page.optionBox(F::NoDebugInfoLinked)->isEnabled());
    EXPECT_TRUE(page.optionBox(F::NoUnderscores)->isEnabled());
}

TEST_F(ConfigPagesTest, DebuggerPageStoresTheProgramItsArgumentsDirectoryAndTrapping) {
    DebuggerPage page(project, settings, false);
    page.show();
    // Building the page already stores the output name in the settings, before any apply.
    EXPECT_EQ(page.executableField()->text(), "demo.exe")
        << "a project with a make directory debugs its output";
    EXPECT_EQ(settings.debuggerExeName, "demo.exe");
    EXPECT_FALSE(page.trapAllBox()->isChecked());
    EXPECT_EQ(page.argumentsField()->maxLength(), 255);

    page.argumentsField()->clear();
    QTest::keyClicks(page.argumentsField(), "ann \"bob cid\"");
    page.executableField()->setText(QString::fromStdString(WorkFile("mox/other.exe")));
    Click(page.trapAllBox());
    struct Case {
        std::string directory;
        bool accepted;
    };
    // A plain file exists so that one case can name something that is there but is not a
    // directory.
    testing_support::WriteFile(WorkFile("file"), "");
    // The field holds a semicolon-separated list of directories. Each part has to be an existing
    // directory, and an empty field is accepted.
    const Case cases[] = {
        {WorkFile("none"), false},
        {Work() + ";" + WorkFile("none"), false}, // every part must exist
        {WorkFile("file"), false},
        {Work() + ";" + Root(), true},
        {"", true}, // the program's own directory
        {Work(), true},
    };
    for (const Case& c : cases) {
        // The sentinel and the cleared script show that a refused apply stores nothing and reports
        // exactly one error.
        settings.debuggerDir = "before";
        script.clear();
        page.directoryField()->setText(QString::fromStdString(c.directory));
        EXPECT_EQ(page.apply(), c.accepted) << c.directory;
        if (c.accepted) {
            EXPECT_EQ(settings.debuggerDir, c.directory);
        } else {
            EXPECT_EQ(settings.debuggerDir, "before") << "nothing is stored";
            EXPECT_EQ(script.errors().size(), 1u) << c.directory;
        }
    }
    // The last case was accepted, so the other fields typed earlier are stored by then.
    EXPECT_EQ(settings.debuggerArguments, "ann \"bob cid\"");
    EXPECT_EQ(settings.debuggerExeName, WorkFile("mox/other.exe"));
    EXPECT_EQ(settings.debuggerFlags & DebuggerFlags::TrapAllExceptions,
              DebuggerFlags::TrapAllExceptions);
    EXPECT_FALSE(project.settingsChanged) << "only a new project's sheet changes the project";

    // A page built with true shows the stored trap flag. Toggling it off here does set
    // project.settingsChanged.
    DebuggerPage again(project, settings, true);
    EXPECT_TRUE(again.trapAllBox()->isChecked());
    Click(again.trapAllBox());
    ASSERT_TRUE(again.apply());
    EXPECT_EQ(settings.debuggerFlags & DebuggerFlags::TrapAllExceptions, 0);
    EXPECT_TRUE(project.settingsChanged);
}

// The inner scope destroys the first page before the library file exists. Only after the file is
// written is " txtconio.lib" offered, with its leading blank.
TEST_F(ConfigPagesTest, NewProjectIsOfferedTheConsoleLibraryWhenTheRootHasIt) {
    {
        LinkerPage page(project, settings, true);
        EXPECT_EQ(page.librariesField()->text(), "");
    }
    testing_support::WriteFile(Root() + "/lib/txtconio.lib", "");
    LinkerPage page(project, settings, true);
    EXPECT_EQ(page.librariesField()->text(), " txtconio.lib");
}

TEST_F(ConfigPagesTest, SheetKeepsTheNewProjectOnlyWhenApplied) {
    {
        auto sheet = ConfigurationSheet::forNewProject(project, settings);
        sheet->show();
        EXPECT_EQ(sheet->windowTitle(), "Compiler system configuration");
        ASSERT_EQ(sheet->tabs()->count(), 3);
        EXPECT_EQ(sheet->tabs()->tabText(1), "Linker settings");
        EXPECT_EQ(sheet->tabs()->tabText(2), "Debugger settings");
        // Rejecting the sheet leaves applied() false. The second sheet below then starts from the
        // same untouched project.
        sheet->reject();
        EXPECT_FALSE(sheet->applied());
    }
    auto sheet = ConfigurationSheet::forNewProject(project, settings);
    sheet->show();
    sheet->page<DebuggerPage>()->directoryField()->setText(
        QString::fromStdString(WorkFile("none")));
    // Accepting with a missing directory keeps the sheet open and switches to the debugger tab,
    // index 2.
    sheet->accept();
    EXPECT_TRUE(sheet->isVisible()) << "a wrong directory keeps the sheet open on its page";
    EXPECT_EQ(sheet->tabs()->currentIndex(), 2);
    sheet->page<DebuggerPage>()->directoryField()->setText(QString::fromStdString(Work()));
    sheet->accept();
    EXPECT_TRUE(sheet->applied());
    EXPECT_EQ(settings.debuggerDir, Work());
}

TEST_F(ConfigPagesTest, IdeSheetShowsTheProjectPagesWithAProject) {
    // For a static library the third tab is "Librarian". The new-project sheet for a Windows
    // application shows "Debugger settings" there.
    project.compilerFlags = F::StaticLibrary;
    auto sheet = ConfigurationSheet::forIde(project, settings);
    EXPECT_EQ(sheet->windowTitle(), "Configuration of Scrib");
    ASSERT_EQ(sheet->tabs()->count(), 3);
    EXPECT_EQ(sheet->tabs()->tabText(2), "Librarian");
    // A default-constructed project gets a sheet with a single tab.
    Project none;
    EXPECT_EQ(ConfigurationSheet::forIde(none, settings)->tabs()->count(), 1);
}

// The question about the makefile follows only a change made in this sheet:
// not a cancelled one, and not the flag creating the project left behind.
TEST_F(ConfigPagesTest, OnlyAChangeAsksToRebuildTheMakefile) {
    struct Case {
        const char* what;
        bool changeDefines;
        bool ok;
        bool asked;
    };
    const Case cases[] = {{"cancel", false, false, false},
                          {"ok, nothing changed", false, true, false},
                          {"cancel after typing", true, false, false},
                          {"ok after a change", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with a fresh copy that has settingsChanged already true, so that a
        // leftover flag alone must not bring up the question.
        ideState().project = project;
        ideState().project.settingsChanged = true; // as a new project leaves it
        // A No answer is queued only when the question is expected. The pendingAnswers check below
        // confirms it was used.
        if (c.asked)
            script.answerNo();
        // ConfigurationCommand shows the sheet modally and blocks. The zero-delay timer runs
        // inside that modal loop, finds the sheet as the active modal widget, edits it and closes
        // it.
        QTimer::singleShot(0, [&c] {
            auto* sheet = qobject_cast<ConfigurationSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            if (c.changeDefines)
                sheet->findChild<CompilerPage*>()->definesField()->setText("CHANGED");
            c.ok ? sheet->accept() : sheet->reject();
        });
        ConfigurationCommand(nullptr);
        // Counts the yes/no questions asked during this round.
        EXPECT_EQ(script.texts(platform::ScriptedUi::Kind::YesNo).size(), c.asked ? 1u : 0u);
        EXPECT_EQ(script.pendingAnswers(), 0u);
        script.clear();
    }
}

} // namespace
} // namespace scrib
