#include "project/project_paths.h"
#include "project/project_transfer.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;
using ValueList = std::vector<std::pair<std::string, std::string>>;

class ProjectTransferTest : public ProjectTest {
protected:
    // A saved project "demo" living in <work>/old, with paths inside and outside it.
    void SaveDemoProject() {
        const std::string old = WorkFile("old");
        IdeState& state = ideState();
        Project& p = state.project;
        p.name = "demo";
        p.files = {"util.c", "main.c", "/elsewhere/lib.c"};
        p.projectPath = old;
        p.sourcesDir = old;
        p.openFiles = {{old + "/main.c", 7, 0, 0, 500, 400}};
        p.currentFile = old + "/main.c";
        p.make = MakeSettings{Root() + "/bin/make.exe", "", old + "/mox"};
        p.includes = Root() + "/include;" + old + "/inc;" + old + "x/inc";
        p.defines = "DEBUG";
        p.errorFile = old + "/mox/demo.err";
        p.outputName = "demo.exe";
        p.compilerFlags = CompilerFlags::DebugInfo | CompilerFlags::ConsoleApplication;
        p.breakpoints = {{old + "/main.c", 12}};
        p.fileProcessors = {{"grammar.y", "bison grammar.y", "grammar.c"}};
        p.releases = {{"R1", "BOB", "First", "2024/01/01", {"main.c,1.1"}}};
        p.users = {"BOB"};
        p.cmsDirectory = old + "/CMS";
        state.projectNames = {"demo"};
        state.cmsUserName = "BOB";
        ASSERT_TRUE(SaveSettings());
        ASSERT_EQ(SaveProjectData(kProjectFilesPart | kProjectReleasesPart), 2);
        state.project = Project{};
    }

    static ValueList ProjectValuesOf(const std::string& name) {
        return Values(*Key("Software\\mox\\Scrib\\" + name));
    }
};

TEST_F(ProjectTransferTest, ExportThenImportKeepsEveryValueAndMovesThePaths) {
    SaveDemoProject();
    const ValueList before = ProjectValuesOf("demo");
    ASSERT_TRUE(ExportProject("demo"));
    const std::string file = WorkFile("demo.prj");
    EXPECT_EQ(script.texts(Kind::Message),
              std::vector<std::string>{"Project demo exported into file:\n" + file});
    const std::string text = testing_support::ReadFile(file);
    EXPECT_TRUE(
        text.starts_with("Scrib project file. Do NOT edit\r\nSOFTWARE\\mox\\Scrib\\demo\r\n"));

    platform::registry().currentUser().deleteKey("Software\\mox\\Scrib\\demo");
    ideState().projectNames.clear();
    std::filesystem::create_directory(WorkFile("new"));
    script.clear();
    script.answerText(file).answerDirectory(WorkFile("new"), Work());
    ASSERT_TRUE(ImportProject());

    const std::string old = WorkFile("old");
    const std::string moved = WorkFile("new");
    ValueList expected;
    for (auto [name, value] : before) {
        if (value.starts_with(old + "/") || value == old)
            value = moved + value.substr(old.size());
        if (name == "Includes")
            value = Root() + "/include;" + moved + "/inc;" + old + "x/inc";
        expected.emplace_back(name, value);
    }
    EXPECT_EQ(ProjectValuesOf("demo"), expected);
    EXPECT_EQ(ideState().project.name, "demo") << "the imported project is opened";
    EXPECT_EQ(ideState().project.make->makeDir, moved + "/mox");
    EXPECT_EQ(ideState().project.files,
              (std::vector<std::string>{"util.c", "main.c", "/elsewhere/lib.c"}))
        << "a load keeps the stored order";
}

TEST_F(ProjectTransferTest, ExportAsksBeforeOverwriting) {
    SaveDemoProject();
    testing_support::WriteFile(WorkFile("demo.prj"), "keep");
    script.answerNo();
    EXPECT_FALSE(ExportProject("demo"));
    EXPECT_EQ(testing_support::ReadFile(WorkFile("demo.prj")), "keep");
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{"File " + WorkFile("demo.prj") + " exists. Overwrite it?"});
    EXPECT_FALSE(ExportProject("nosuch"));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Impossible to open project nosuch"});
}

TEST_F(ProjectTransferTest, MalformedFilesCreateNothing) {
    const std::string header = "Scrib project file. Do NOT edit\r\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"Scrib project file. Do NOT edkt\r\nSOFTWARE\\mox\\Scrib\\x\r\nA\t1\r\n",
         "This file is not a Scrib project file"},
        {"Scrib project file. Do NOT edit", "This file is not a Scrib project file"},
        {header + "SOFTWARE\\mox\\Compiler\r\nincludepath\t/evil\r\n",
         "SOFTWARE\\mox\\Compiler does not name a Scrib project"},
        {header + "SOFTWARE\\mox\\Scrib\\a\\b\r\n",
         "SOFTWARE\\mox\\Scrib\\a\\b does not name a Scrib project"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nA\t1\r\n\r\nB\t2\r\n",
         "Line 4 of f.prj is not a project value:\n"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nNameOnly\r\n",
         "Line 3 of f.prj is not a project value:\nNameOnly"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nPrjFiles\t-5\r\nFile1\ta.c\r\n",
         "Line 3 of f.prj: PrjFiles must be a count of entries (0 or more):\nPrjFiles\t-5"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nA\t1\r\nprjfiles four\r\n",
         "Line 4 of f.prj: prjfiles must be a count of entries (0 or more):\nprjfiles four"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nPrjFiles\t2\r\n",
         "Line 3 of f.prj: PrjFiles counts 2 entries, but the file has no value File1"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nPrjFiles\t2147483647\r\nFile1\ta.c\r\n",
         "Line 3 of f.prj: PrjFiles counts 2147483647 entries, but the file has no value File2"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nFile2Dependencies\t1\r\n",
         "Line 3 of f.prj: File2Dependencies counts 1 entries, but the file has no value "
         "File2Dependencies1"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nRelease1FileListLen\t1\r\nRelease1File2\tx\r\n",
         "Line 3 of f.prj: Release1FileListLen counts 1 entries, but the file has no value "
         "Release1File1"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nCompilerFlags\t0x88\r\n",
         "Line 3 of f.prj: CompilerFlags must be a number:\nCompilerFlags\t0x88"},
        {header + "SOFTWARE\\mox\\Scrib\\x\r\nRelease3DescriptionLen\t\r\n",
         "Line 3 of f.prj: Release3DescriptionLen must be a number:\nRelease3DescriptionLen\t"},
    };
    for (const Case& c : cases) {
        script.clear();
        EXPECT_FALSE(ParseProjectFile(c.text, "f.prj").has_value()) << c.text;
        EXPECT_EQ(script.errors(), std::vector<std::string>{c.error});
    }
    const auto file =
        ParseProjectFile(header + "SOFTWARE\\mox\\Scrib\\x\nA \t one two\nB\t\n", "f");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->projectName, "x");
    EXPECT_EQ(file->values, (ValueList{{"A", "one two"}, {"B", ""}}));
}

TEST_F(ProjectTransferTest, RefusedImportLeavesTheRegistryAlone) {
    const std::string file = WorkFile("bad.prj");
    testing_support::WriteFile(
        file, "Scrib project file. Do NOT edit\r\nSOFTWARE\\mox\\Scrib\\x\r\n\r\n");
    script.answerText(file);
    EXPECT_FALSE(ImportProject());
    EXPECT_FALSE(Key("Software\\mox\\Scrib\\x").has_value());
    EXPECT_EQ(script.pendingAnswers(), 0u) << "no directory is asked for a bad file";
}

TEST_F(ProjectTransferTest, ImportOverAnExistingProjectAsks) {
    SaveDemoProject();
    ASSERT_TRUE(ExportProject("demo"));
    script.clear();
    script.answerText(WorkFile("demo.prj")).answerDirectory(Work(), Work()).answerNo();
    EXPECT_FALSE(ImportProject());
    EXPECT_EQ(script.texts(Kind::YesNo),
              std::vector<std::string>{
                  "A project named demo exists already. Replace it with the imported one?"});
    EXPECT_EQ(Key("Software\\mox\\Scrib\\demo")->readValue("ProjectPath"), WorkFile("old"));
}

TEST(RelocateProjectValuesTest, PathsUnderTheOldDirectoryMove) {
    const ValueList values = {
        {"CurrentFile", "/old/p/main.c"},
        {"ProjectPath", "/old/p"},
        {"SourcesDir", "/old/p/src"},
        {"MakeDir", "/old/p/build/mox2/"},
        {"Includes", "/old/p/inc;/usr/include;/old/pp"},
        {"OpenFile1", "/old/p/a b.c 3 0 0 1 1"},
        {"Exe", "demo.exe"},
        {"DbgDir", "/old/pp/x"},
    };
    const ValueList expected = {
        {"CurrentFile", "/new/main.c"},
        {"ProjectPath", "/new"},
        {"SourcesDir", "/new"},
        {"MakeDir", "/new/mox2"},
        {"Includes", "/new/inc;/usr/include;/old/pp"},
        {"OpenFile1", "/new/a b.c 3 0 0 1 1"},
        {"Exe", "demo.exe"},
        {"DbgDir", "/old/pp/x"},
    };
    EXPECT_EQ(RelocateProjectValues(values, "/new"), expected);
}

} // namespace
} // namespace scrib
