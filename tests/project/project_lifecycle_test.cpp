/*
 * Tests opening, closing and erasing projects, opening all project files, and the rules of the
 * project file selection. SaveProject writes a project to the settings store and then clears the
 * current project, so OpenProject has to load it back. Stored projects live under the key
 * "Software\mox\Scrib\<name>", and the tests read that key to see what was saved or deleted.
 */
#include "project/project_file_selection.h"
#include "project/project_lifecycle.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;
using ValueList = std::vector<std::pair<std::string, std::string>>;

class ProjectLifecycleTest : public ProjectTest {
protected:
    // A saved project `name` in <work>/<name> with two files, not current.
    void SaveProject(const std::string& name) {
        // The project directory and its mox subdirectory are made on disk so that opening can move
        // into them.
        const std::string directory = WorkFile(name);
        std::filesystem::create_directories(directory + "/mox");
        IdeState& state = ideState();
        Project& p = state.project;
        p = Project{};
        p.name = name;
        p.files = {"b.c", "a.c"};
        p.projectPath = directory;
        p.sourcesDir = directory;
        p.make = MakeSettings{Root() + "/bin/make.exe", "", directory + "/mox"};
        p.openFiles = {{directory + "/a.c", 3, 0, 0, 10, 10}};
        p.currentFile = directory + "/a.c";
        p.outputName = name + ".exe";
        // The name is registered before SaveSettings, so the project is in the stored list of
        // names.
        state.projectNames.push_back(name);
        ASSERT_TRUE(SaveSettings());
        ASSERT_EQ(SaveProjectData(kProjectFilesPart), 1);
        // Clearing the project after saving leaves no project current, as the helper's comment
        // states.
        p = Project{};
    }
};

// Opening loads the file list in its stored order, makes the project directory current and enables
// saving.
TEST_F(ProjectLifecycleTest, OpenProjectMakesItCurrentInItsDirectory) {
    SaveProject("one");
    ASSERT_TRUE(OpenProject("one"));
    const Project& project = ideState().project;
    EXPECT_EQ(project.name, "one");
    EXPECT_EQ(project.files, (std::vector<std::string>{"b.c", "a.c"}));
    EXPECT_EQ(CurrentDirectory(), WorkFile("one"));
    EXPECT_EQ(project.make->makeDir, WorkFile("one/mox"));
    EXPECT_TRUE(ideState().savingEnabled);
}

TEST_F(ProjectLifecycleTest, OpeningAnotherProjectClosesAndSavesTheCurrentOne) {
    SaveProject("one");
    SaveProject("two");
    ASSERT_TRUE(OpenProject("one"));
    // `windows` is what the host reports as open. Switching to "two" closes all editors once and
    // saves that window as OpenFile1, with path and numbers separated by spaces.
    host.windows = {{WorkFile("one/b.c"), 9, 1, 2, 3, 4}};
    ASSERT_TRUE(OpenProject("two"));
    EXPECT_EQ(ideState().project.name, "two");
    EXPECT_EQ(host.editorsClosed, 1);
    EXPECT_EQ(Key("Software\\mox\\Scrib\\one")->readValue("OpenFile1"),
              WorkFile("one/b.c") + " 9 1 2 3 4");
}

// A failed check of modified files stops the switch, and "one" stays current.
TEST_F(ProjectLifecycleTest, CancelledModifiedFilesCheckKeepsTheProject) {
    SaveProject("one");
    SaveProject("two");
    ASSERT_TRUE(OpenProject("one"));
    host.modifiedCheckPasses = false;
    EXPECT_FALSE(OpenProject("two"));
    EXPECT_EQ(ideState().project.name, "one");
}

// With the project's directories gone, opening still succeeds but stays in the work directory. The
// stored make directory is kept, and the key's values stay exactly as they were, so opening
// rewrites nothing.
TEST_F(ProjectLifecycleTest, VanishedDirectoriesLeaveTheStoredDefinitionIntact) {
    SaveProject("gone");
    const ValueList before = Values(*Key("Software\\mox\\Scrib\\gone"));
    std::filesystem::remove_all(WorkFile("gone"));
    ASSERT_TRUE(OpenProject("gone"));
    EXPECT_EQ(CurrentDirectory(), Work());
    EXPECT_EQ(ideState().project.make->makeDir, WorkFile("gone/mox"));
    EXPECT_EQ(Values(*Key("Software\\mox\\Scrib\\gone")), before);
}

// Erasing asks for the project with the title "Erase" and confirms with "Erase one". It then
// closes the current project, deletes its key and drops its name.
TEST_F(ProjectLifecycleTest, EraseClosesTheCurrentProjectAndDeletesItsKey) {
    SaveProject("one");
    ASSERT_TRUE(OpenProject("one"));
    dialogs.projectChoices = {"one"};
    script.answerYes();
    EraseProjectCommand();
    EXPECT_EQ(dialogs.chooseProjectTitles, std::vector<std::string>{"Erase"});
    EXPECT_EQ(script.texts(Kind::YesNo), std::vector<std::string>{"Erase one"});
    EXPECT_FALSE(ideState().project.isOpen());
    EXPECT_FALSE(Key("Software\\mox\\Scrib\\one").has_value());
    EXPECT_TRUE(ideState().projectNames.empty());
}

TEST_F(ProjectLifecycleTest, CommandsNeedAProject) {
    // Each of these commands, run with no project open, shows only "No project defined".
    for (auto command : {&CloseProjectCommand, &OpenAllProjectFiles, &OpenProjectCommand,
                         &ChooseProjectFilesCommand}) {
        script.clear();
        command();
        EXPECT_EQ(script.errors(), std::vector<std::string>{"No project defined"});
    }
}

// The file list is taken once per name, with the first a.c kept, giving a.c, b.c, /abs/c.c, d.c.
// Reversed, this is d.c, /abs/c.c, b.c, a.c. b.c is already open and is skipped, relative names
// are joined to the project directory, and the absolute path is kept as it is.
TEST_F(ProjectLifecycleTest, OpenAllOpensWhatIsNotOpenInReverseOrder) {
    SaveProject("one");
    ASSERT_TRUE(OpenProject("one"));
    ideState().project.files = {"a.c", "b.c", "/abs/c.c", "d.c", "a.c"};
    host.opened = {WorkFile("one/b.c")};
    OpenAllProjectFiles();
    EXPECT_EQ(host.opened, (std::vector<std::string>{WorkFile("one/b.c"), WorkFile("one/d.c"),
                                                     "/abs/c.c", WorkFile("one/a.c")}));
}

// The selection starts with the project's files followed by its libraries. A file picked in the
// sources directory is stored by bare name, and one picked elsewhere by full path. A repeat is
// refused, and a same-named file with a different extension raises a conflict question. A typed
// name that is missing is reported. user32.lib, found in the root's lib/, is appended to the
// libraries by full path, separated by a space.
TEST_F(ProjectLifecycleTest, FileSelectionRules) {
    std::filesystem::create_directories(WorkFile("src/other"));
    for (const char* file : {"src/main.c", "src/main.asm", "src/other/x.c", "src/io.c"})
        testing_support::WriteFile(WorkFile(file), "");
    testing_support::WriteFile(root.file("lib/user32.lib"), "");
    Project project;
    project.name = "demo";
    // The trailing slash on sourcesDir does not stop files picked in "src" from being stored by
    // bare name.
    project.sourcesDir = WorkFile("src/");
    project.files = {"io.c"};
    project.libraries = "gdi32.lib";
    ProjectFileSelection selection(project);
    EXPECT_EQ(selection.entries(), (std::vector<std::string>{"io.c", "gdi32.lib"}));

    EXPECT_TRUE(selection.addPicked("main.c", WorkFile("src")));
    EXPECT_FALSE(selection.addPicked("main.c", WorkFile("src"))) << "already listed";
    script.answerNo();
    EXPECT_FALSE(selection.addPicked("main.asm", WorkFile("src")));
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{"Conflict between:\n'main.c' and 'main.asm'\nAdd anyway?"});
    EXPECT_TRUE(selection.addPicked("x.c", WorkFile("src/other")));
    EXPECT_FALSE(selection.addTyped("missing.c"));
    script.answerYes();
    EXPECT_TRUE(selection.addTyped("user32.lib"));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"File missing.c not found!"});

    selection.applyTo(project);
    EXPECT_EQ(project.files,
              (std::vector<std::string>{"io.c", "main.c", WorkFile("src/other/x.c")}));
    EXPECT_EQ(project.libraries, "gdi32.lib " + Root() + "/lib/user32.lib");

    // "*.RES" is accepted in upper case, while a Pascal pattern is not supported.
    EXPECT_TRUE(ProjectFileSelection::isSupportedPattern("*.RES"));
    EXPECT_FALSE(ProjectFileSelection::isSupportedPattern("*.pas"));
    // An empty selection cannot be accepted and reports "No files specified".
    ProjectFileSelection empty(Project{});
    script.clear();
    EXPECT_FALSE(empty.accept());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"No files specified"});
}

} // namespace
} // namespace scrib
