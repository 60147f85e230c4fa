/*
 * Checks how a project and the IDE settings are saved to and read back from the settings store.
 * SetUpSampleProject fills every field of the shared ideState, saves the settings and both project
 * parts, and the tests then compare the stored values, reload them into a fresh state, or write
 * damaged values by hand before loading. The layout test fixes the exact value names and their
 * order. The other tests fix which parts come back unchanged, which stop a list, and which fall
 * back to defaults.
 */
#include "tests/project/settings_fixture.h"

#include <algorithm>
#include <filesystem>

namespace scrib {
namespace {

using ValueList = std::vector<std::pair<std::string, std::string>>;

// 1200 characters, so that each piece fits a 511-character value; the layout test expects
// Release1DescriptionLen 1200 and three pieces of 511, 511 and 178.
const std::string kLongDescription =
    std::string(511, 'a') + std::string(511, 'b') + std::string(178, 'c');

class ProjectStoreTest : public SettingsTest {
protected:
    // A sample project with every field set, current and saved.
    void SetUpSampleProject() {
        IdeState& state = ideState();
        Project& p = state.project;
        p.name = "demo";
        p.files = {"UTIL.C", "MAIN.C"};
        p.projectPath = "/home/u/demo";
        p.openFiles = {{"/home/u/demo/main.c", 7, 0, 0, 500, 400}};
        p.cmsDirectory = "/home/u/demo/CMS";
        p.currentFile = "/home/u/demo/main.c";
        p.make = MakeSettings{"/opt/mox/bin/make.exe", "-k", "/home/u/demo/mox"};
        p.includes = "/opt/mox/include;/home/u/demo/inc";
        p.defines = "DEBUG;VERSION=2";
        p.errorFile = "/home/u/demo/mox/demo.err";
        p.sourcesDir = "/home/u/demo";
        p.outputName = "demo.exe";
        // Stored as the decimal text 136 in the layout test.
        p.compilerFlags = CompilerFlags::DebugInfo | CompilerFlags::ConsoleApplication;
        p.libraries = "extra.lib";
        p.dependencies = {{"MAIN.C", {"MAIN.H", "UTIL.H"}}};
        p.breakpoints = {{"/home/u/demo/main.c", 12}, {"/home/u/demo/util.c", 40}};
        // These four flags are stored together as the decimal 15.
        p.projectFlags = ProjectFlags::UsesCms | ProjectFlags::Eiffel | ProjectFlags::Fortran |
                         ProjectFlags::CLanguage;
        p.fileProcessors = {{"grammar.y", "bison -o grammar.c grammar.y", "grammar.c"}};
        p.releases = {{"R2", "ALICE", kLongDescription, "2024/05/01", {"MAIN.C,1.3", "UTIL.C,1.2"}},
                      {"R1", "BOB", "First", "2024/01/01", {"MAIN.C,1.1"}}};
        p.linkerArgs = "-map";
        p.eiffelFlags = 5;
        p.fortranFlags = 3;
        p.eiffelRootClass = "HELLO";
        p.eiffelRootProcedure = "make";
        p.users = {"ALICE", "BOB"};
        // Stored as PutOptions 36, GetOptions 2, and three options of 1.
        p.cmsOptions = {0x24, 0x02, 1, 1, 1};
        state.settings.debuggerArguments = "-x";
        state.settings.debuggerExeName = "demo.exe";
        // Left empty, yet the layout expects DbgDir to equal the make directory, so an empty
        // debugger directory is saved as MakeDir.
        state.settings.debuggerDir = "";
        state.settings.toolbar = {0, 0, 300, 20};
        state.settings.frameX = 1;
        state.settings.frameY = 2;
        state.settings.frameCX = 3;
        state.settings.frameCY = 4;
        state.projectNames = {"demo"};
        state.cmsUserName = "ALICE";
        ASSERT_TRUE(SaveSettings());
        // SaveProjectData returns how many parts it wrote: two when both files and releases are
        // asked for, one for a single part.
        ASSERT_EQ(SaveProjectData(kProjectFilesPart | kProjectReleasesPart), 2);
    }

    static platform::RegKey ProjectKey(const std::string& name) {
        // Dereferences without a check, so it is called only after the project key has been saved.
        return *Key("Software\\mox\\Scrib\\" + name);
    }
};

TEST_F(ProjectStoreTest, SampleProjectLayoutValueByValue) {
    SetUpSampleProject();
    // Values lists names in the order first written, so reordering the save code breaks this test
    // even when every value is right.
    const ValueList expected = {
        {"Frame", "1 2 3 4"},
        {"StatusBar", "0,0,300,20"},
        {"Name", "demo"},
        {"CurrentFile", "/home/u/demo/main.c"},
        {"OpenFiles", "1"},
        {"OpenFile1", "/home/u/demo/main.c 7 0 0 500 400"},
        {"ProjectPath", "/home/u/demo"},
        {"SourcesDir", "/home/u/demo"},
        {"Defines", "DEBUG;VERSION=2"},
        {"Includes", "/opt/mox/include;/home/u/demo/inc"},
        {"Libraries", "extra.lib"},
        {"LinkerArgs", "-map"},
        {"MakeName", "/opt/mox/bin/make.exe"},
        {"MakeArgs", "-k"},
        {"MakeDir", "/home/u/demo/mox"},
        {"Exe", "demo.exe"},
        {"DebuggerArguments", "-x"},
        {"DbgExeName", "demo.exe"},
        {"DbgDir", "/home/u/demo/mox"},
        {"CompilerFlags", "136"},
        {"ProjectFlags", "15"},
        {"FortranFlags", "3"},
        {"EiffelFlags", "5"},
        {"NumberOfBreakpoints", "2"},
        {"BreakPoint1", "/home/u/demo/main.c@12"},
        {"BreakPoint2", "/home/u/demo/util.c@40"},
        {"ErrorFile", "/home/u/demo/mox/demo.err"},
        {"NrOfFileProcessors", "1"},
        {"FileProcessor1", "grammar.y#bison -o grammar.c grammar.y#grammar.c"},
        {"UserName", "ALICE"},
        {"PrjFiles", "2"},
        {"File1", "UTIL.C"},
        {"File2", "MAIN.C"},
        {"File2Dependencies", "2"},
        {"File2Dependencies1", "MAIN.H"},
        {"File2Dependencies2", "UTIL.H"},
        {"UserCount", "2"},
        {"User1", "ALICE"},
        {"User2", "BOB"},
        {"CmsDirectory", "/home/u/demo/CMS"},
        {"PutOptions", "36"},
        {"GetOptions", "2"},
        {"FileOptions", "1"},
        {"LockOptions", "1"},
        {"UsersOptions", "1"},
        {"EiffelRootClass", "HELLO"},
        {"EiffelRootProcedure", "make"},
        {"ReleasesListLen", "2"},
        {"Release1", "R2"},
        {"Release1Author", "ALICE"},
        {"Release1DescriptionLen", "1200"},
        {"Release1Description1", std::string(511, 'a')},
        {"Release1Description2", std::string(511, 'b')},
        {"Release1Description3", std::string(178, 'c')},
        {"Release1Date", "2024/05/01"},
        {"Release1FileListLen", "2"},
        {"Release1File1", "MAIN.C,1.3"},
        {"Release1File2", "UTIL.C,1.2"},
        {"Release2", "R1"},
        {"Release2Author", "BOB"},
        {"Release2DescriptionLen", "5"},
        {"Release2Description1", "First"},
        {"Release2Date", "2024/01/01"},
        {"Release2FileListLen", "1"},
        {"Release2File1", "MAIN.C,1.1"},
    };
    EXPECT_EQ(Values(ProjectKey("demo")), expected);
    EXPECT_EQ(IdeKey().readValue("CurrentProject"), "demo");
    EXPECT_FALSE(IdeKey().readValue("OpenFiles")); // a project keeps its own windows
}

// The files keep their order; the releases come back reversed, as they always have.
TEST_F(ProjectStoreTest, AProjectRoundTripsWithItsFilesInOrder) {
    SetUpSampleProject();
    Project expected = ideState().project;
    std::ranges::reverse(expected.releases);
    // The file list inside each release is reversed on load as well, not only the order of the
    // releases.
    for (Release& release : expected.releases)
        std::ranges::reverse(release.files);

    // A fresh state proves every compared value came from the store and not from memory left by
    // the setup.
    ideState() = IdeState{};
    LoadSettings();
    EXPECT_TRUE(LoadProjectData());
    EXPECT_EQ(ideState().project, expected);
    // The empty debugger directory was saved as the make directory, so it loads back as that path.
    EXPECT_EQ(ideState().settings.debuggerDir, "/home/u/demo/mox");
    EXPECT_EQ(ideState().settings.toolbar, (ToolbarRect{0, 0, 300, 20}));
    EXPECT_EQ(ideState().projectNames, std::vector<std::string>{"demo"});
    // A clean load may show no message box.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(ProjectStoreTest, ValuesThatNoLongerApplyAreRemoved) {
    SetUpSampleProject();
    Project& p = ideState().project;
    p.files = {"MAIN.C", "UTIL.C"}; // File2 is now UTIL.C, which has no dependencies
    p.eiffelRootProcedure.clear();
    // Saving only the files part rewrites dependency values by position: File1 is now MAIN.C and
    // gets its two dependencies, and the stale File2Dependencies is deleted rather than left
    // behind.
    ASSERT_EQ(SaveProjectData(kProjectFilesPart), 1);
    const platform::RegKey key = ProjectKey("demo");
    EXPECT_EQ(key.readValue("File1Dependencies"), "2");
    EXPECT_FALSE(key.readValue("File2Dependencies"));
    // An emptied string field is removed from the key, not written as an empty value.
    EXPECT_FALSE(key.readValue("EiffelRootProcedure"));
}

TEST_F(ProjectStoreTest, MissingValuesTakeTheirDefaultsAndDamagedListsStop) {
    // Only the current project's name and a few damaged lists are stored; every other project
    // value is missing.
    Write(*Key("Software\\mox")->createKey("Scrib"), {{"CurrentProject", "demo"}});
    Write(*IdeKey().createKey("demo"), {{"NumberOfBreakpoints", "3"},
                                        {"BreakPoint1", "a.c@3"},
                                        {"BreakPoint2", "b.c"},
                                        {"BreakPoint3", "c.c@5"},
                                        {"NrOfFileProcessors", "3"},
                                        {"FileProcessor1", "in#cmd#out"},
                                        {"FileProcessor2", "broken"},
                                        {"FileProcessor3", "x#y#z"},
                                        {"Frame", "damaged"}});
    LoadSettings();
    const Project& p = ideState().project;
    EXPECT_EQ(p.name, "demo");
    // A breakpoint without @ ends the list without any error, so c.c@5 after it is never read.
    EXPECT_EQ(p.breakpoints, (std::vector<SavedBreakpoint>{{"a.c", 3}}));
    // A file processor without two # separators ends that list too, but reports exactly one error.
    EXPECT_EQ(p.fileProcessors, (std::vector<FileProcessor>{{"in", "cmd", "out"}}));
    EXPECT_EQ(script.errors(), std::vector<std::string>{
                                   "Incorrect format in key 'FileProcessor' stored in registry"});
    // Missing values take defaults: an error file named after the project in the current
    // directory, compiler and project flags of 8, the process's current path, and an empty frame
    // even though Frame was present but unreadable.
    EXPECT_EQ(p.make, MakeSettings{});
    EXPECT_EQ(p.errorFile, "./demo.err");
    EXPECT_EQ(p.compilerFlags, 8);
    EXPECT_EQ(p.projectFlags, 8);
    EXPECT_EQ(p.projectPath, std::filesystem::current_path().string());
    EXPECT_EQ(p.frame, FramePlacement{});
}

// A current project whose key no longer exists leaves no project open and creates no key for it.
TEST_F(ProjectStoreTest, AProjectWhoseKeyIsGoneIsNotReopened) {
    Write(*Key("Software\\mox")->createKey("Scrib"), {{"CurrentProject", "gone"}});
    LoadSettings();
    EXPECT_FALSE(ideState().project.isOpen());
    EXPECT_TRUE(IdeKey().subkeyNames().empty());

    ideState().project.name = "gone";
    // Loading by name fails in the same way when the key is missing.
    EXPECT_FALSE(LoadProjectData());
    EXPECT_FALSE(ideState().project.isOpen());
}

TEST_F(ProjectStoreTest, WithoutCmsDirectoryOnlyFilesAndUsersAreRead) {
    Write(*Key("Software\\mox")->createKey("Scrib")->createKey("old"),
          {{"PrjFiles", "1"},
           {"File1", "a.c"},
           {"UserCount", "1"},
           {"User1", "carol"},
           {"ProjectFlags", "4"},
           {"PutOptions", "32"},
           {"ReleasesListLen", "1"},
           {"Release1", "R1"},
           {"Release1Author", "CAROL"},
           {"Release1DescriptionLen", "0"},
           {"Release1Date", "2024/01/01"},
           {"Release1FileListLen", "0"}});
    // Without CmsDirectory only files and users are taken from the key; project flags, put options
    // and releases keep what memory held before the load.
    Project& p = ideState().project;
    p.name = "old";
    p.projectFlags = ProjectFlags::CLanguage;
    p.cmsOptions.putOptions = CmsOptions::PutKeepSource;
    EXPECT_TRUE(LoadProjectData());
    EXPECT_EQ(p.files, std::vector<std::string>{"a.c"});
    // User names are upper-cased on load.
    EXPECT_EQ(p.users, std::vector<std::string>{"CAROL"});
    EXPECT_EQ(p.projectFlags, ProjectFlags::CLanguage);
    EXPECT_EQ(p.cmsOptions.putOptions, CmsOptions::PutKeepSource);
    EXPECT_TRUE(p.releases.empty());
}

// Release2 has no date, so reading stops there and only R1 is kept; R1's pieces Fir and st!! are
// joined and cut to the stored length 5, giving First, and its file list stops at the first
// missing entry although two were counted.
TEST_F(ProjectStoreTest, AnIncompleteReleaseEndsTheReleases) {
    Write(*Key("Software\\mox")->createKey("Scrib")->createKey("demo"),
          {{"CmsDirectory", "/cms"},
           {"ReleasesListLen", "2"},
           {"Release1", "R1"},
           {"Release1Author", "ANN"},
           {"Release1DescriptionLen", "5"},
           {"Release1Description1", "Fir"},
           {"Release1Description2", "st!!"},
           {"Release1Date", "2024/01/01"},
           {"Release1FileListLen", "2"},
           {"Release1File1", "A.C,1.1"},
           {"Release2", "R2"},
           {"Release2Author", "ANN"},
           {"Release2DescriptionLen", "0"},
           {"Release2FileListLen", "0"}});
    ideState().project.name = "demo";
    EXPECT_TRUE(LoadProjectData());
    EXPECT_EQ(ideState().project.releases,
              (std::vector<Release>{{"R1", "ANN", "First", "2024/01/01", {"A.C,1.1"}}}));
}

TEST_F(ProjectStoreTest, TheCmsUserNameIsReadWhenFirstNeeded) {
    Write(*Key("Software\\mox")->createKey("Scrib")->createKey("demo"),
          {{"UserName", "ALICE"}, {"PrjFiles", "1"}, {"File1", "MAIN.C"}});
    ideState().project.name = "demo";
    // With no user name in memory, ReadCmsUserName loads the project key, so the project's files
    // arrive with it.
    EXPECT_EQ(ReadCmsUserName(), "ALICE");
    EXPECT_EQ(ideState().project.files, std::vector<std::string>{"MAIN.C"});
}

} // namespace
} // namespace scrib
