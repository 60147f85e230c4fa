/*
 * Runs the build pipeline against fake tools written as shell scripts into the fixture's bin
 * directory. The default fake make prints one diagnostic on standard error, logs its working
 * directory and arguments one level up, and exits with 2. The fixture sets up a one-file project
 * whose make directory p/mox holds the Makefile and the diagnostics file. Tests start a build,
 * wait for it to finish, and then check the exit code stored on the project, the host's output
 * entries, the errors and questions the scripted UI recorded, and the build state.
 */
#include "project/build/build_commands.h"
#include "project/build/build_runner.h"
#include "project/build/build_state.h"
#include "project/build/make_directory_lock.h"
#include "project/build/tool_messages.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

#include <chrono>
#include <thread>

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;

// A make that reports on standard error and exits with the code in $MAKE_EXIT.
constexpr const char* kFakeMake = R"(echo "Error $PWD/main.c: 4 undeclared identifier 'x'" >&2
echo "ran in $PWD with $*" > ../make.log
exit 2
)";

class BuildTest : public ProjectTest {
protected:
    // Each test starts from a make directory that exists and holds a Makefile, so StartBuild asks
    // nothing unless a test removes it.
    BuildTest() {
        std::filesystem::create_directories(WorkFile("p/mox"));
        IdeState& state = ideState();
        Project& p = state.project;
        p.name = "demo";
        p.files = {"main.c"};
        p.projectPath = WorkFile("p");
        p.sourcesDir = WorkFile("p");
        p.make = MakeSettings{Root() + "/bin/make.exe", "", WorkFile("p/mox")};
        p.errorFile = WorkFile("p/mox/demo.err");
        p.outputName = "demo.exe";
        p.compilerFlags = CompilerFlags::ConsoleApplication | CompilerFlags::DebugInfo;
        state.projectNames = {"demo"};
        testing_support::WriteFile(WorkFile("p/mox/Makefile"), "# Scrib Makefile\n");
        WriteTool("make.exe", kFakeMake);
    }
};

TEST_F(BuildTest, BuildFillsTheListFromTheDiagnosticsFile) {
    ASSERT_TRUE(StartBuild());
    EXPECT_EQ(buildState(), BuildState::Building);
    WaitForBuild();
    const Project& project = ideState().project;
    EXPECT_EQ(project.exitCode, 2);
    // Make's standard error ends up in the diagnostics file and is listed line by line, followed
    // by the summary line with the time and the return code.
    ASSERT_EQ(host.output.entries.size(), 2u);
    EXPECT_EQ(host.output.entries[0],
              "Error " + WorkFile("p/mox") + "/main.c: 4 undeclared identifier 'x'");
    EXPECT_TRUE(host.output.entries[1].starts_with("Compilation + link time:"));
    EXPECT_TRUE(host.output.entries[1].ends_with(" sec, Return code: 2"));
    // The log shows make ran in the make directory with no arguments.
    EXPECT_EQ(testing_support::ReadFile(WorkFile("p/make.log")),
              "ran in " + WorkFile("p/mox") + " with \n");
    EXPECT_EQ(buildState(), BuildState::Idle);
}

TEST_F(BuildTest, EmptyDiagnosticsMeanSuccess) {
    WriteTool("make.exe", "exit 0\n");
    // The make program setting may carry extra words after the path, and the build still succeeds.
    ideState().project.make->makeProgram = Root() + "/bin/make.exe -k";
    ASSERT_TRUE(StartBuild());
    WaitForBuild();
    ASSERT_EQ(host.output.entries.size(), 1u);
    // With empty diagnostics, the only entry is the success line.
    EXPECT_TRUE(host.output.entries[0].starts_with("demo.exe built sucessfully. ("));
    EXPECT_EQ(ideState().project.exitCode, 0);
}

TEST_F(BuildTest, FailuresLeaveTheProjectAsStored) {
    struct Case {
        std::string what;
        std::function<void(Project&)> arrange;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"make directory gone",
         [&](Project& p) { p.make->makeDir = WorkFile("gone"); },
         {"The make directory " + WorkFile("gone") +
          "\ndoes not exist.\nImpossible to run make\n"}},
        {"make directory is a file",
         [&](Project& p) {
             testing_support::WriteFile(WorkFile("p/plain"), "");
             p.make->makeDir = WorkFile("p/plain");
         },
         {"The make directory " + WorkFile("p/plain") + " is a file, not a directory"}},
        {"make cannot start",
         [&](Project& p) { p.make->makeProgram = WorkFile("no-such-make"); },
         {"Impossible to execute '" + WorkFile("no-such-make") + "'"}},
    };
    // Each case starts from a cleared script and a placeholder entry, so it can tell that a failed
    // build clears the output and adds nothing. The stored project is restored afterwards so one
    // case does not leak into the next.
    for (const Case& c : cases) {
        script.clear();
        host.output.entries = {"before"};
        Project& project = ideState().project;
        const Project stored = project;
        c.arrange(project);
        // StartBuildThread is expected to succeed even with these setups, so the errors arise
        // during the threaded build and exitCode stays -1.
        ASSERT_TRUE(StartBuildThread()) << c.what;
        WaitForBuild();
        EXPECT_EQ(script.errors(), c.errors) << c.what;
        EXPECT_TRUE(host.output.entries.empty()) << c.what << ": no diagnostics shown";
        EXPECT_EQ(project.exitCode, -1) << c.what;
        EXPECT_EQ(buildState(), BuildState::Idle);
        project = stored;
    }
}

TEST_F(BuildTest, UnwritableDiagnosticsFileFallsBack) {
    ideState().project.errorFile = WorkFile("nodir/demo.err");
    ASSERT_TRUE(StartBuild());
    WaitForBuild();
    // An unwritable diagnostics path is reported once and replaced by errout.err in the make
    // directory, and the project keeps that new path. The build then lists its two entries as
    // usual.
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Unable to open messages file " +
                                       WorkFile("nodir/demo.err") + " for writing\nDefaulting to " +
                                       WorkFile("p/mox") + "/errout.err"});
    EXPECT_EQ(ideState().project.errorFile, WorkFile("p/mox/errout.err"));
    EXPECT_EQ(host.output.entries.size(), 2u);
}

TEST_F(BuildTest, MissingMakefileIsGeneratedWhenWanted) {
    std::filesystem::remove(WorkFile("p/mox/Makefile"));
    // Declining the generation question cancels the build. After a yes, the build goes on and
    // leaves a Makefile in the make directory.
    script.answerNo();
    EXPECT_FALSE(StartBuild());
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{"Makefile doesn't exist. Generate it?"});
    WriteTool("mox.exe", "exit 0\n");
    testing_support::WriteFile(WorkFile("p/main.c"), "");
    script.answerYes();
    ASSERT_TRUE(StartBuild());
    WaitForBuild();
    EXPECT_TRUE(IsFile(WorkFile("p/mox/Makefile")));
}

TEST_F(BuildTest, MakeDirectoryThatIsAFileIsNamedSo) {
    testing_support::WriteFile(WorkFile("p/out"), "");
    ideState().project.make->makeDir = WorkFile("p/out");
    EXPECT_FALSE(StartBuild());
    // A make directory that is a file stops the build before any Makefile question is asked.
    EXPECT_TRUE(script.texts(Kind::YesNo).empty()) << "no makefile is offered in a file";
    EXPECT_EQ(script.errors(), std::vector<std::string>{"The make directory " + WorkFile("p/out") +
                                                        " is a file, not a directory"});
}

// Builds of one make directory take turns, whoever runs them: a build waits
// while another holds the directory, and a stop request ends the wait.
TEST_F(BuildTest, BuildsOfOneMakeDirectoryTakeTurns) {
    WriteTool("make.exe", "echo ran > ../make.log\n");
    {
        // other holds the make directory with a stop callback that never asks to stop, so the
        // started build has to wait. Leaving this scope releases the directory and lets make run.
        const MakeDirectoryLock other(WorkFile("p/mox"), [] { return false; });
        ASSERT_TRUE(StartBuild());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // After 400 ms, make has still not run and the build still counts as Building.
        EXPECT_FALSE(IsFile(WorkFile("p/make.log"))) << "make ran beside another build";
        EXPECT_EQ(buildState(), BuildState::Building);
    }
    WaitForBuild();
    EXPECT_EQ(testing_support::ReadFile(WorkFile("p/make.log")), "ran\n");
    EXPECT_EQ(ideState().project.exitCode, 0);

    std::filesystem::remove(WorkFile("p/make.log"));
    const MakeDirectoryLock other(WorkFile("p/mox"), [] { return false; });
    ASSERT_TRUE(StartBuild());
    // With the directory held again, a stop request ends the wait: make never runs and exitCode
    // stays -1.
    StopBuildAndWait();
    EXPECT_FALSE(IsFile(WorkFile("p/make.log")));
    EXPECT_EQ(ideState().project.exitCode, -1);
    EXPECT_EQ(buildState(), BuildState::Idle);
}

TEST_F(BuildTest, MakeDuringABuildAsksToStopAndToolsLearnIt) {
    WriteTool("make.exe", "sleep 30\n");
    ASSERT_TRUE(StartBuild());
    // During a build, a tool asking for the state gets 2, and a tool message is listed and
    // answered 0 while no stop is pending.
    EXPECT_EQ(AnswerBuildStateRequest(), 2u);
    EXPECT_EQ(AcceptToolMessage("compiling a.c"), 0u);
    // A second start during a build becomes a stop request, which stays pending until a tool takes
    // it.
    EXPECT_FALSE(StartBuild()) << "F9 again is a stop request";
    EXPECT_TRUE(stopRequested());
    // The next tool message collects the request; it is answered 1 and the request is cleared.
    EXPECT_EQ(AcceptToolMessage("compiling b.c"), 1u);
    EXPECT_FALSE(stopRequested());
    EXPECT_EQ(host.output.entries, (std::vector<std::string>{"compiling a.c", "compiling b.c"}));
    // With no tool asking, the stop has to end make itself. Afterwards, state requests get 0 and
    // late tool messages are answered 0.
    setStopRequest(true); // nobody takes it now: make is ended
    WaitForBuild();
    EXPECT_NE(ideState().project.exitCode, 0);
    EXPECT_EQ(AnswerBuildStateRequest(), 0u);
    EXPECT_EQ(AcceptToolMessage("late"), 0u);
}

TEST_F(BuildTest, MakefileGenerationBlocksBuilds) {
    setBuildState(BuildState::GeneratingMakefile);
    EXPECT_FALSE(StartBuild());
    setBuildState(BuildState::Idle);
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Makefile is being generated. Wait till that finishes."});
}

TEST_F(BuildTest, RebuildAllDeletesObjectsThenBuilds) {
    ideState().project.files = {"main.c", "util.c", "lib.obj", "sub/x.asm"};
    // Only source files map to objects, and each keeps its directory: sub/x.asm gives sub/x.obj,
    // while lib.obj is left out.
    EXPECT_EQ(ProjectObjects(ideState().project.files),
              (std::vector<std::string>{"main.obj", "util.obj", "sub/x.obj"}));
    // Objects are looked up by file name in the make directory, so x.obj goes for sub/x.asm while
    // lib.obj survives, and the status text counts 2.
    for (const char* object : {"p/mox/main.obj", "p/mox/x.obj", "p/mox/lib.obj"})
        testing_support::WriteFile(WorkFile(object), "");
    RebuildAllCommand();
    EXPECT_FALSE(IsFile(WorkFile("p/mox/main.obj")));
    EXPECT_FALSE(IsFile(WorkFile("p/mox/x.obj")));
    EXPECT_TRUE(IsFile(WorkFile("p/mox/lib.obj")));
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"2 object files deleted"});
    // Rebuild posts the Make command instead of running it, so events must be processed before the
    // build can be awaited.
    host.processEvents(); // the posted Make command
    WaitForBuild();
    EXPECT_EQ(ideState().project.exitCode, 2);
}

TEST_F(BuildTest, RelinkDeletesTheOutput) {
    testing_support::WriteFile(WorkFile("p/mox/demo.exe"), "MZ");
    RelinkCommand();
    EXPECT_FALSE(IsFile(WorkFile("p/mox/demo.exe")));
    // With no output name, the relink reports an error instead of deleting anything.
    ideState().project.outputName.clear();
    RelinkCommand();
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{
                  "Executable name not defined\nChange this in the linker options."});
    host.processEvents();
    WaitForBuild();
}

TEST_F(BuildTest, UpToDateCheckAsksMakeAndRebuildsWhenTold) {
    ideState().settings.editorFlags |= EditorFlags::CheckTargetBeforeDebug;
    ideState().settings.debuggerExeName = "demo.exe";
    // The fake make answers a -q query with 199, which the check treats as out of date, and exits
    // 0 for a real build.
    WriteTool("make.exe", R"(if [ "$1" = "-q" ]; then exit 199; fi
exit 0
)");
    script.answerNo();
    // Declining keeps the old target and still returns true. Accepting rebuilds and leaves
    // exitCode 0.
    EXPECT_TRUE(CheckTargetUpToDate()) << "No keeps the old target";
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{"demo.exe is not up-to-date.\nRebuild?"});
    script.answerYes();
    EXPECT_TRUE(CheckTargetUpToDate());
    EXPECT_EQ(ideState().project.exitCode, 0);

    WriteTool("make.exe", "exit 0\n");
    // Once the query exits 0 the target counts as current and nothing is asked; a question here
    // would find no queued answer.
    EXPECT_TRUE(CheckTargetUpToDate());
    EXPECT_EQ(script.pendingAnswers(), 0u);
}

TEST_F(BuildTest, CompileOfAFileOutsideTheProjectOffersToAddIt) {
    WriteTool("mox.exe", "exit 0\n");
    testing_support::WriteFile(WorkFile("p/extra.c"), "");
    testing_support::WriteFile(WorkFile("p/mox/extra.obj"), "");
    host.active = ActiveDocument{WorkFile("p/extra.c"), {"helper"}};
    // Cancel in the compile-file choice leaves the project's file list unchanged.
    dialogs.compileChoice = CompileFileChoice::Cancel;
    CompileActiveFileCommand();
    EXPECT_EQ(ideState().project.files, std::vector<std::string>{"main.c"});
    dialogs.compileChoice = CompileFileChoice::Add;
    CompileActiveFileCommand();
    WaitForBuild();
    EXPECT_EQ(ideState().project.files, (std::vector<std::string>{"main.c", "extra.c"}));
    // Adding the file removes its stale object so it is compiled again, and the regenerated
    // Makefile now names extra.obj.
    EXPECT_FALSE(IsFile(WorkFile("p/mox/extra.obj"))) << "its object is compiled again";
    EXPECT_NE(testing_support::ReadFile(WorkFile("p/mox/Makefile")).find("extra.obj"),
              std::string::npos);
}

TEST_F(BuildTest, CompileWithoutAProjectMakesOneFromTheFile) {
    WriteTool("mox.exe", "exit 0\n");
    ideState().project = Project{};
    ideState().projectNames.clear();
    std::filesystem::create_directory(WorkFile("solo"));
    testing_support::WriteFile(WorkFile("solo/tool.c"), "int main(void){return 0;}\n");
    // The function names listed for the document include main, which lets a default project be
    // made from the file. In the second case neither main nor WinMain is listed, so the command
    // refuses.
    host.active = ActiveDocument{WorkFile("solo/tool.c"), {"helper", "main"}};
    CompileActiveFileCommand();
    WaitForBuild();
    const Project& project = ideState().project;
    // The new project is named after the file and gets a make directory beside it, a Makefile and
    // a settings key under its name.
    EXPECT_EQ(project.name, "tool");
    EXPECT_EQ(project.files, std::vector<std::string>{"tool.c"});
    EXPECT_EQ(project.compilerFlags & CompilerFlags::ProjectTypeMask,
              CompilerFlags::ConsoleApplication);
    EXPECT_EQ(project.make->makeDir, WorkFile("solo/mox"));
    EXPECT_TRUE(IsFile(WorkFile("solo/mox/Makefile")));
    EXPECT_TRUE(Key("Software\\mox\\Scrib\\tool").has_value());

    ideState().project = Project{};
    host.active = ActiveDocument{WorkFile("solo/lib.c"), {"helper"}};
    script.clear();
    CompileActiveFileCommand();
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Neither 'main' nor 'WinMain' defined in lib.c\nImpossible "
                                       "to generate default project"});
}

} // namespace
} // namespace scrib
