/*
 * Tests the project defaults. MakeOutputDirectory picks the first free numbered output directory
 * under the sources directory. SetDefaultMakeSettings fills the make, output, debugger and include
 * settings from the project type, and OutputExtension maps type bits to a file extension. Paths
 * are checked against ProjectTest's work directory, which is also the current directory, and
 * against the compiler root.
 */
#include "project/project_defaults.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using ProjectDefaultsTest = ProjectTest;

// mox, mox1 and mox2 are taken, so mox3 is made. Because the name is not the plain "mox", a
// message tells the user where the directory is.
TEST_F(ProjectDefaultsTest, MakeDirectoryTakesTheFirstFreeNumber) {
    for (const char* taken : {"mox", "mox1", "mox2"})
        std::filesystem::create_directory(WorkFile(taken));
    Project project;
    project.name = "test";
    project.sourcesDir = Work();
    ASSERT_TRUE(MakeOutputDirectory(project));
    EXPECT_EQ(project.make->makeDir, WorkFile("mox3"));
    EXPECT_TRUE(IsDirectory(WorkFile("mox3")));
    EXPECT_EQ(script.texts(platform::ScriptedUi::Kind::Message),
              std::vector<std::string>{"Project directory is:\n" + WorkFile("mox3")});
}

TEST_F(ProjectDefaultsTest, FirstMakeDirectoryNeedsNoMessage) {
    Project project;
    project.name = "test";
    ASSERT_TRUE(MakeOutputDirectory(project));
    // With sourcesDir unset, the current directory (the work directory) becomes the sources
    // directory, and the plain "mox" is used without a message.
    EXPECT_EQ(project.sourcesDir, Work()) << "an unset sources directory is the current one";
    EXPECT_EQ(project.make->makeDir, WorkFile("mox"));
    EXPECT_TRUE(script.shown().empty());
}

// With mox and mox1 through mox8 all present, no directory is made, `make` stays unset and an
// error names the sources directory.
TEST_F(ProjectDefaultsTest, NoFreeMakeDirectoryFails) {
    std::filesystem::create_directory(WorkFile("mox"));
    for (int n = 1; n <= 8; ++n)
        std::filesystem::create_directory(WorkFile("mox" + std::to_string(n)));
    Project project;
    project.name = "test";
    EXPECT_FALSE(MakeOutputDirectory(project));
    EXPECT_FALSE(project.make.has_value());
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{"Impossible to create a project subdir in\n" + Work()});
}

// For each project type the output extension follows the type. The debugger executable becomes the
// output name only for the two application types, and libraries keep the previous name. dllEntry
// becomes LibMain only for a DLL. A make directory that is already set is kept, and the error file
// and debugger directory are placed in it.
TEST_F(ProjectDefaultsTest, DefaultsFollowTheProjectType) {
    struct Case {
        std::int32_t type;
        std::string output;
        std::string debuggerExe;
    };
    const Case cases[] = {
        {CompilerFlags::ConsoleApplication, "demo.exe", "demo.exe"},
        {CompilerFlags::WindowsApplication, "demo.exe", "demo.exe"},
        {CompilerFlags::DynamicLibrary, "demo.dll", "previous.exe"},
        {CompilerFlags::StaticLibrary, "demo.lib", "previous.exe"},
    };
    for (const Case& c : cases) {
        // The debugger settings live in the shared ideState, so they are reset before every case.
        ideState().settings.debuggerExeName = "previous.exe";
        ideState().settings.debuggerArguments = "-v";
        Project project;
        project.name = "demo";
        project.compilerFlags = c.type;
        project.dllEntry = "Other";
        project.make = MakeSettings{"", "-k", WorkFile("out")};
        ASSERT_TRUE(SetDefaultMakeSettings(project));
        EXPECT_EQ(project.outputName, c.output);
        EXPECT_EQ(ideState().settings.debuggerExeName, c.debuggerExe);
        EXPECT_EQ(ideState().settings.debuggerArguments, "");
        EXPECT_EQ(project.dllEntry, c.type == CompilerFlags::DynamicLibrary ? "LibMain" : "Other");
        EXPECT_EQ(project.make->makeProgram, Root() + "/bin/make.exe");
        EXPECT_EQ(project.make->makeArgs, "");
        EXPECT_EQ(project.make->makeDir, WorkFile("out")) << "a set make directory is kept";
        EXPECT_EQ(project.errorFile, WorkFile("out") + "/demo.err");
        EXPECT_EQ(project.includes, Root() + "/include");
        EXPECT_EQ(project.sourcesDir, Work());
        EXPECT_EQ(ideState().settings.debuggerDir, WorkFile("out"));
        EXPECT_TRUE(project.compilerFlags & CompilerFlags::DebugInfo);
    }
}

// With both library bits set, ".lib" is chosen over ".dll", and with no type bits the extension is
// ".exe".
TEST(OutputExtensionTest, LibraryWinsOverDll) {
    EXPECT_EQ(OutputExtension(CompilerFlags::StaticLibrary | CompilerFlags::DynamicLibrary),
              ".lib");
    EXPECT_EQ(OutputExtension(0), ".exe");
}

} // namespace
} // namespace scrib
