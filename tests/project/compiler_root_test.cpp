/*
 * Covers how the compiler root is found and changed. On a first run with no stored settings,
 * opening the settings key looks for the root beside the program and otherwise asks the user for a
 * directory. Either way it writes the include and library paths and remembers the root. Later
 * tests derive the root from the stored include path and check what a new root must contain before
 * it is accepted.
 */
#include "tests/project/settings_fixture.h"

#include <filesystem>

namespace scrib {
namespace {

namespace fs = std::filesystem;

class FirstRunTest : public SettingsTest {
protected:
    FirstRunTest() {
        // Deleting the whole Software tree and resetting the IDE state makes each test behave as a
        // first run.
        platform::registry().currentUser().deleteKey("Software");
        ideState() = IdeState{};
    }
    // Resets the program path so later tests do not inherit this one's.
    ~FirstRunTest() override { setProgramPath({}); }

    // The root is recorded three ways: as root/include, as root/lib, and as the root itself in the
    // IDE state.
    void ExpectCompilerKeysFor(const std::string& directory) {
        EXPECT_EQ(Key("Software\\mox\\Compiler")->readValue("includepath"), directory + "/include");
        EXPECT_EQ(Key("Software\\mox\\moxlnk")->readValue("libpath"), directory + "/lib");
        EXPECT_EQ(ideState().compilerRoot, directory);
        EXPECT_TRUE(Key("Software\\mox\\Scrib"));
    }

    testing_support::TempDir elsewhere;
};

TEST_F(FirstRunTest, TheCompilerRootIsFoundBesideTheProgram) {
    const std::string rootDir = root.path().string();
    const fs::path startDirectory = fs::current_path();
    // Switches the working directory to the root so the relative program paths resolve inside it;
    // the old directory is restored after the loop.
    fs::current_path(root.path());
    // Absolute, without a bin directory, relative, and with no directory at all.
    for (const std::string& program : {rootDir + "/bin/scrib", rootDir + "/scrib",
                                       std::string("bin/scrib"), std::string("scrib")}) {
        platform::registry().currentUser().deleteKey("Software");
        setProgramPath(program);
        SettingsKeysScope keys;
        EXPECT_TRUE(OpenSettingsKey({}, true)) << program;
        ExpectCompilerKeysFor(rootDir);
    }
    fs::current_path(startDirectory);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(FirstRunTest, ElsewhereTheUserIsAskedForTheRoot) {
    setProgramPath(elsewhere.file("bin/scrib"));
    script.answerDirectory(root.path().string(), "/");
    SettingsKeysScope keys;
    EXPECT_TRUE(OpenSettingsKey({}, true));
    ExpectCompilerKeysFor(root.path().string());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "Enter path for the compiler root directory");
}

TEST_F(FirstRunTest, AChosenDirectoryWithoutWindowsHeaderFails) {
    setProgramPath(elsewhere.file("bin/scrib"));
    script.answerDirectory(elsewhere.path().string(), "/");
    EXPECT_FALSE(OpenSettingsKey({}, true));
    EXPECT_EQ(script.errors(), std::vector<std::string>{
                                   "File " + elsewhere.file("include/windows.h") + " not found!"});
    EXPECT_FALSE(Key("Software\\mox"));
}

TEST_F(FirstRunTest, CancellingTheQuestionFails) {
    setProgramPath(elsewhere.file("bin/scrib"));
    script.answerCancelled();
    // Cancelling fails quietly, with no error and nothing written.
    EXPECT_FALSE(OpenSettingsKey({}, true));
    EXPECT_TRUE(script.errors().empty());
    EXPECT_FALSE(Key("Software\\mox"));
}

TEST_F(SettingsTest, CompilerRootIsTheIncludePathWithoutItsLastPart) {
    Key("Software\\mox\\Compiler")->writeValue("includepath", "/opt/mox/include");
    // /opt/mox/include becomes /opt/mox by dropping the last path part.
    EXPECT_EQ(ReadCompilerRoot(), "/opt/mox");
    EXPECT_EQ(ideState().compilerRoot, "/opt/mox");
}

TEST_F(SettingsTest, AnIncludePathWithoutSlashIsReportedAtStartUp) {
    Key("Software\\mox\\Compiler")->writeValue("includepath", "include");
    // An include path with no slash gives two errors, one because the root cannot be derived and
    // one rejecting the path; with the value deleted, only the second remains.
    LoadSettings();
    EXPECT_EQ(script.errors(),
              (std::vector<std::string>{
                  "Incorrect path for compiler in registry",
                  "Incorrect value for Include path in the registry\nKey: includePath"}));
    script.clear();
    Key("Software\\mox\\Compiler")->deleteValue("includepath");
    LoadSettings();
    EXPECT_EQ(script.errors(),
              std::vector<std::string>{
                  "Incorrect value for Include path in the registry\nKey: includePath"});
}

TEST_F(SettingsTest, ANewCompilerRootMustHoldTheCompilerAndKernel32) {
    testing_support::TempDir other;
    const std::string dir = other.path().string();
    MakeCompilerRoot(dir);
    // kernel32.lib is removed so that the third refused case lacks it.
    fs::remove(other.file("lib/kernel32.lib"));
    const struct {
        std::string directory;
        std::string error;
    } refused[] = {
        {"relative/mox", "Missing drive name in relative/mox"},
        {root.file("missing"), "Can't find " + root.file("missing") + "/bin/mox.exe"},
        {dir, "Can't find " + dir + "/lib/kernel32.lib"},
    };
    // Each refusal produces exactly one error: a relative path, a directory without bin/mox.exe,
    // and one without lib/kernel32.lib.
    for (const auto& c : refused) {
        script.clear();
        EXPECT_FALSE(ChangeCompilerRoot(c.directory));
        EXPECT_EQ(script.errors(), std::vector<std::string>{c.error});
    }
    testing_support::WriteFile(other.file("lib/kernel32.lib"), "");
    // The trailing slash is dropped before the paths are written, so the include path is
    // dir/include rather than dir//include.
    EXPECT_TRUE(ChangeCompilerRoot(dir + "/"));
    EXPECT_EQ(Key("Software\\mox\\Compiler")->readValue("includepath"), dir + "/include");
    EXPECT_EQ(Key("Software\\mox\\moxlnk")->readValue("libpath"), dir + "/lib");
}

} // namespace
} // namespace scrib
