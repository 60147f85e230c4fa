/*
 * Tests the new-project flow. AcceptNewProjectDefinition checks a definition and creates its
 * directories, and NewProject runs the name, definition, file-choice and configuration dialogs in
 * turn. The fixture's scripted dialogs act as the user. DefineAs installs a definition callback,
 * and ChooseFiles picks files from the selection's start directory. Yes/no answers are queued on
 * `script` in the order the questions are expected, and the recorded question texts and errors are
 * then compared. Each test checks the project state and also what was, or was not, left on disk
 * and in the settings key.
 */
#include "project/new_project.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;

class NewProjectTest : public ProjectTest {
protected:
    // Only name and path are set; type, useCms and the other fields keep their default values.
    NewProjectDefinition Definition(std::string name, std::string path) {
        NewProjectDefinition definition;
        definition.name = std::move(name);
        definition.path = std::move(path);
        return definition;
    }

    // The definition dialog filled as the user would, then "&Create".
    void DefineAs(std::string path, std::int32_t type = CompilerFlags::ConsoleApplication,
                  bool useCms = false) {
        // Capturing by value keeps path, type and useCms alive after DefineAs returns. The
        // callback overwrites what the dialog holds and returns the acceptance result, so a
        // refused definition makes defineNewProject report false just as a cancelled dialog would.
        dialogs.define = [=](NewProjectDefinition& definition, Project& record) {
            definition.path = path;
            definition.type = type;
            definition.useCms = useCms;
            return AcceptNewProjectDefinition(definition, record);
        };
    }

    void ChooseFiles(std::vector<std::string> names) {
        // Every name is added as if picked in the selection's start directory. Returning accept()
        // means an empty selection counts as a cancelled dialog.
        dialogs.chooseFiles = [=](ProjectFileSelection& selection) {
            for (const std::string& name : names)
                selection.addPicked(name, selection.startDirectory());
            return selection.accept();
        };
    }

    // Tests that expect NewProject to succeed call this first, so a mox.exe that exits with 0 is
    // in the compiler root's bin/.
    void MakeCompiler() { WriteTool("mox.exe", "exit 0\n"); }
};

// Each case breaks exactly one rule and must give exactly one error. "taken" is refused because it
// is in projectNames, and the empty path is only reached with a valid name.
TEST_F(NewProjectTest, DefinitionIsCheckedInOrder) {
    ideState().projectNames = {"taken"};
    struct Case {
        std::string name;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"", WorkFile("p"), "Empty project file?"},
        {"taken", WorkFile("p"), "A project with name \"taken\" is already defined"},
        {"two words", WorkFile("p"), "Do not use spaces here"},
        {"ok", "", "You have to give a project path!"},
    };
    for (const Case& c : cases) {
        // Clearing the script makes each case's errors be compared on their own.
        script.clear();
        Project record;
        auto definition = Definition(c.name, c.path);
        EXPECT_FALSE(AcceptNewProjectDefinition(definition, record)) << c.name;
        EXPECT_EQ(script.errors(), std::vector<std::string>{c.error});
        // The project directory "p" is never made, so a refused definition must leave nothing on
        // disk.
        EXPECT_FALSE(PathExists(WorkFile("p"))) << "nothing is created for a refused definition";
    }
}

// The path is given as "new/", but the question names the directory without the trailing slash. A
// No refuses the definition. After a Yes, the project directory and its mox output directory are
// made, the current directory moves there, and the record takes the path, make directory, console
// type and user list.
TEST_F(NewProjectTest, MissingPathIsCreatedOnlyWhenTheUserAgrees) {
    const std::string path = WorkFile("new/");
    Project record;
    auto definition = Definition("demo", path);
    script.answerNo();
    EXPECT_FALSE(AcceptNewProjectDefinition(definition, record));
    EXPECT_EQ(script.texts(Kind::YesNo), std::vector<std::string>{"Directory " + WorkFile("new") +
                                                                  " doesn't exist. Create it?"});
    EXPECT_FALSE(PathExists(WorkFile("new")));

    // The same definition object is accepted again, this time with a Yes queued.
    script.clear();
    script.answerYes();
    ASSERT_TRUE(AcceptNewProjectDefinition(definition, record));
    EXPECT_EQ(definition.outputDirectory, WorkFile("new/mox"));
    EXPECT_TRUE(IsDirectory(WorkFile("new/mox")));
    EXPECT_EQ(CurrentDirectory(), WorkFile("new"));
    EXPECT_EQ(record.projectPath, WorkFile("new"));
    EXPECT_EQ(record.make->makeDir, WorkFile("new/mox"));
    EXPECT_EQ(record.compilerFlags & CompilerFlags::ProjectTypeMask,
              CompilerFlags::ConsoleApplication);
    // "TESTER" is the login name that RecordingHost::cmsLoginName returns.
    EXPECT_EQ(record.users, std::vector<std::string>{"TESTER"});
}

// Creating p/mox beforehand makes the output directory already exist. A No to the "Use it anyway?"
// question refuses the definition, and a Yes on the same definition accepts it.
TEST_F(NewProjectTest, ExistingOutputDirectoryIsUsedOnlyWhenConfirmed) {
    std::filesystem::create_directories(WorkFile("p/mox"));
    Project record;
    auto definition = Definition("demo", WorkFile("p"));
    script.answerNo();
    EXPECT_FALSE(AcceptNewProjectDefinition(definition, record));
    EXPECT_EQ(script.texts(Kind::YesNo), std::vector<std::string>{"Directory " + WorkFile("p/mox") +
                                                                  " exists. Use it anyway?"});
    script.answerYes();
    EXPECT_TRUE(AcceptNewProjectDefinition(definition, record));
}

// "p" exists and "p/mox" does not, so no question is asked. With useCms set, a CMS subdirectory is
// made and recorded, and the UsesCms flag is set.
TEST_F(NewProjectTest, VersioningNeedsItsDirectory) {
    std::filesystem::create_directory(WorkFile("p"));
    Project record;
    auto definition = Definition("demo", WorkFile("p"));
    definition.useCms = true;
    ASSERT_TRUE(AcceptNewProjectDefinition(definition, record));
    EXPECT_TRUE(IsDirectory(WorkFile("p/CMS")));
    EXPECT_EQ(record.cmsDirectory, WorkFile("p/CMS"));
    EXPECT_EQ(record.projectFlags & ProjectFlags::UsesCms, ProjectFlags::UsesCms);
}

TEST_F(NewProjectTest, UsedNameIsAskedAgain) {
    ideState().projectNames = {"demo"};
    // "Demo" clashes with the stored "demo" although the case differs. The error is shown and the
    // name is asked again, and the queued nullopt then cancels, so NewProject returns false.
    dialogs.names = {"Demo", std::nullopt};
    EXPECT_FALSE(NewProject());
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"This name ('Demo') is already used as a project name"});
}

// A whole successful run. Three files are chosen, and one No answers the wizard question. The
// project is saved under its settings key and named in projectNames. The output name follows the
// console type, the CMS directory is recorded even with useCms left false, and the Makefile is
// written into p/mox.
TEST_F(NewProjectTest, ConsoleProjectWithChosenFiles) {
    MakeCompiler();
    std::filesystem::create_directory(WorkFile("p"));
    for (const char* file : {"main.c", "util.c", "app.rc"})
        testing_support::WriteFile(WorkFile(std::string("p/") + file), "");
    dialogs.names = {"demo"};
    DefineAs(WorkFile("p"));
    ChooseFiles({"main.c", "util.c", "app.rc"});
    script.answerNo(); // no wizard

    ASSERT_TRUE(NewProject());
    const Project& project = ideState().project;
    EXPECT_EQ(project.name, "demo");
    EXPECT_EQ(project.files, (std::vector<std::string>{"main.c", "util.c", "app.rc"}));
    EXPECT_EQ(project.cmsDirectory, WorkFile("p/CMS"));
    EXPECT_EQ(project.outputName, "demo.exe");
    EXPECT_EQ(ideState().projectNames, std::vector<std::string>{"demo"});
    EXPECT_TRUE(Key("Software\\mox\\Scrib\\demo")->readValue("File1").has_value());
    EXPECT_EQ(host.opened, (std::vector<std::string>{WorkFile("p/main.c"), WorkFile("p/util.c")}))
        << "resource scripts are not opened";
    EXPECT_TRUE(IsFile(WorkFile("p/mox/Makefile")));
    EXPECT_EQ(host.statusTexts.back(), "Makefile generation successful");
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{
                  "Do you want to use the wizard to generate the application skeleton?"});
}

// Three ways to give up after the definition is accepted. Each must leave no open project, no
// settings key and no registered name.
TEST_F(NewProjectTest, AbandonedCreationLeavesNoProject) {
    std::filesystem::create_directory(WorkFile("p"));
    testing_support::WriteFile(WorkFile("p/main.c"), "");
    struct Case {
        std::string what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"files dialog cancelled",
         [&] {
             script.answerNo();
             // An unset callback makes chooseProjectFiles return false, as a cancelled dialog
             // does.
             dialogs.chooseFiles = nullptr;
         }},
        {"empty project refused",
         [&] {
             // The dialog reports success without adding any file, and the two queued No answers
             // lead to the empty project being refused.
             dialogs.chooseFiles = [](ProjectFileSelection&) { return true; };
             script.answerNo().answerNo();
         }},
        {"configuration cancelled",
         [&] {
             ChooseFiles({"main.c"});
             script.answerNo();
             // Files are chosen, but configureNewProject then reports that the configuration was
             // not applied.
             dialogs.configurationApplied = false;
         }},
    };
    for (const Case& c : cases) {
        script.clear();
        // These are reset before each case because a case may change them and the scripted answers
        // are used up.
        dialogs.configurationApplied = true;
        dialogs.names = {"demo"};
        DefineAs(WorkFile("p"), CompilerFlags::ConsoleApplication);
        // Removing p/mox keeps an earlier case's output directory from raising the "exists. Use it
        // anyway?" question, which would take up a queued answer.
        std::filesystem::remove_all(WorkFile("p/mox"));
        c.arrange();
        EXPECT_FALSE(NewProject()) << c.what;
        EXPECT_FALSE(ideState().project.isOpen()) << c.what;
        EXPECT_FALSE(Key("Software\\mox\\Scrib\\demo").has_value()) << c.what;
        EXPECT_TRUE(ideState().projectNames.empty()) << c.what;
    }
}

// A static library is given 46 files. The only yes/no question is whether to open them all, and
// after a No nothing is opened, though all 46 files are still in the project.
TEST_F(NewProjectTest, ManyFilesAskBeforeOpening) {
    MakeCompiler();
    std::filesystem::create_directory(WorkFile("p"));
    std::vector<std::string> names;
    for (int i = 0; i < 46; ++i) {
        names.push_back("f" + std::to_string(i) + ".h");
        testing_support::WriteFile(WorkFile("p/" + names.back()), "");
    }
    dialogs.names = {"big"};
    DefineAs(WorkFile("p"), CompilerFlags::StaticLibrary);
    ChooseFiles(names);
    script.answerNo(); // "Open 46 files?"
    ASSERT_TRUE(NewProject());
    EXPECT_EQ(script.texts(Kind::YesNo), std::vector<std::string>{"Open 46 files?"})
        << "a static library is not offered the wizard";
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(ideState().project.files.size(), 46u);
}

// With useCms set, each chosen file goes to host.putFirstRevision, recorded here in `revisions`,
// and the project carries the UsesCms flag.
TEST_F(NewProjectTest, VersionedProjectPutsEveryFile) {
    MakeCompiler();
    std::filesystem::create_directory(WorkFile("p"));
    testing_support::WriteFile(WorkFile("p/main.c"), "");
    dialogs.names = {"demo"};
    DefineAs(WorkFile("p"), CompilerFlags::ConsoleApplication, true);
    ChooseFiles({"main.c"});
    script.answerNo();
    ASSERT_TRUE(NewProject());
    EXPECT_EQ(host.revisions, std::vector<std::string>{"main.c"});
    EXPECT_TRUE(ideState().project.projectFlags & ProjectFlags::UsesCms);
}

} // namespace
} // namespace scrib
