/*
 * Checks that IDE settings survive a save and load through the Software\mox\Scrib registry key,
 * that defaults appear when nothing is stored, and how single values, split values, legacy values
 * and damaged group entries are read. Each test fills ideState(), calls SaveSettings or
 * LoadSettings, and then inspects either ideState().settings or the raw values under IdeKey().
 * Nothing here compares against a second copy of the format: values written by hand through Key()
 * and Write() stand in for what earlier runs left behind.
 */
#include "tests/project/settings_fixture.h"

#include <functional>

namespace scrib {
namespace {

// Sets many fields, including every list kind, so that a round trip which drops, reorders or mixes
// up any of them breaks the equality check in EveryGlobalSettingRoundTrips.
IdeSettings EverySettingChanged(const std::string& helpFile) {
    IdeSettings s;
    s.tabSize = 8;
    s.findFlags = 0x84;
    s.commentColor = 0x800000;
    s.keywordColor = 0x000080;
    s.textColor = 0x123456;
    s.backgroundColor = 0xFFFFF0;
    s.outputWndHeight = 180;
    s.editorFlags = 0x7F;
    s.grepFlags = 0x10A;
    s.fontHeight = -16;
    s.fontStyle = 700;
    s.fontFamily = 0x22;
    s.fontName = "DejaVu Sans Mono";
    s.printFlags = 0x201;
    s.printerFontName = "Courier";
    s.printerFontSize = 42;
    s.frameZoomed = true;
    s.frameX = 10;
    s.frameY = 20;
    s.frameCX = 800;
    s.frameCY = 600;
    s.subScroll = 10;
    s.includeFlags = 3;
    s.winHelpDataBase = helpFile;
    s.winHelpComp = "/usr/bin/hc";
    s.currentDir = "/home/user/src";
    s.debuggerArguments = "-v input.txt";
    s.debuggerDir = "/home/user/run";
    s.debuggerExeName = "/home/user/src/mox/prog.exe";
    s.debuggerFlags = 2;
    s.currentFile = "/home/user/src/main.c";
    s.toolbar = {0, 0, 640, 24};
    // The second open file has a space in its path and negative coordinates, which the
    // space-separated entry format must carry.
    s.openFiles = {{"/home/user/src/main.c", 12, 0, 0, 400, 300},
                   {"/home/user/my notes.txt", 1, -5, 10, -400, 300}};
    s.utilities = {{1300, "grep", "/usr/bin/grep", "-n $CURRENT_TEXT$ $FILE$", ""},
                   {1301, "indent", "indent", "$FILE$", "$DIR$"}};
    // Sixteen keywords fill three stored keyword values at seven per value (7, 7, 2).
    StoredLanguage awk{"Awk", "AWK", "^function", "", "#", "\"", "awk.ico", 0x03, 12, {}};
    for (int i = 0; i < 16; ++i)
        awk.keywords.push_back("kw" + std::to_string(i));
    s.languages = {awk,
                   {"C Language", "C;H;CPP;HPP;CC", "", "", "/*", "'\"", "", 1, 0, {"restrict"}}};
    // The macro text holds a newline and a tab, and the next macro holds bytes above 127, so the
    // three-digit character encoding is exercised beyond plain letters.
    std::string loop = "for (i = 0; i < n; i++) {\n\t\n}";
    s.macros = {{"f", loop, 5}, {"E", "\xE9t\xE9", 3}};
    s.accelerators = {{3, 0x71, 1102, 0x09}, {17, 'K', 1142, 0x1B}};
    return s;
}

TEST_F(SettingsTest, EveryGlobalSettingRoundTrips) {
    const std::string helpFile = root.file("bin/scrib.hlp");
    // The help file is created empty on disk first; its path is what the loaded value must equal.
    testing_support::WriteFile(helpFile, "");
    ideState().settings = EverySettingChanged(helpFile);
    ASSERT_TRUE(SaveSettings());

    // Keep a copy, because the next line wipes the state the comparison needs.
    const IdeSettings saved = ideState().settings;
    // Resetting the whole IdeState means every loaded value can only have come from storage.
    ideState() = IdeState{};
    LoadSettings();
    EXPECT_EQ(ideState().settings, saved);
    // Loading settings by itself opens no project and shows no message, even with a current file
    // and open files stored.
    EXPECT_FALSE(ideState().project.isOpen());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
    LoadSettings();
    IdeSettings expected;
    // With nothing stored, both directories fall back to the process's working directory and the
    // help database to bin/win32hlp.hlp under the fixture root.
    expected.currentDir = expected.debuggerDir = std::filesystem::current_path().string();
    expected.winHelpDataBase = root.path().string() + "/bin/win32hlp.hlp";
    EXPECT_EQ(ideState().settings, expected);
    // The numeric defaults are pinned here as well, because comparing against a
    // default-constructed IdeSettings alone would not catch a changed default.
    EXPECT_EQ(expected.editorFlags, 47);
    EXPECT_EQ(expected.printFlags, 1053);
    EXPECT_EQ(expected.frameX, static_cast<int>(0x80000000));
}

TEST_F(SettingsTest, GlobalValuesAreWrittenInTheirOrder) {
    // One project name makes the Projects count and a single Project1 value appear in the list
    // below.
    ideState().projectNames = {"alpha"};
    ASSERT_TRUE(SaveSettings());
    std::vector<std::string> names;
    // Names are collected in the order Values returns them; with default lists only the count
    // values appear, and no per-entry values.
    for (const auto& [name, value] : Values(IdeKey()))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"StatusBar",
                                               "Tabsize",
                                               "FindFlags",
                                               "CommentColor",
                                               "KeywordColor",
                                               "OutputWndHeight",
                                               "EditorFlags",
                                               "Grep",
                                               "FontHeight",
                                               "FontStyle",
                                               "Print",
                                               "FrameZoomed",
                                               "FontFamily",
                                               "TextColor",
                                               "BackgroundColor",
                                               "PrinterFontName",
                                               "PrinterFontSize",
                                               "SubScroll",
                                               "NumberOfUtilities",
                                               "Languages",
                                               "Macros",
                                               "Accelerators",
                                               "Projects",
                                               "Project1",
                                               "CurrentProject",
                                               "IncludeFlags",
                                               "WinHelpDataBase",
                                               "WinHelpComp",
                                               "CurrentDir",
                                               "FontName",
                                               "DebuggerArguments",
                                               "DebuggerDir",
                                               "DebuggerExeName",
                                               "DebuggerFlags",
                                               "CurrentFile",
                                               "FrameX",
                                               "FrameY",
                                               "FrameCX",
                                               "FrameCY",
                                               "OpenFiles"}));
}

TEST_F(SettingsTest, SplitValuesLayout) {
    // "ab" becomes 097098. Twenty-two characters need 66 digits, which the save splits into
    // TextLine0 with 21 codes (63 digits) and TextLine1 with the last one.
    ideState().settings.macros = {{"a", "ab", 1}, {"z", std::string(22, 'x'), 0}};
    // Eight keywords are stored as seven in Keywords1 and one in Keywords2.
    StoredLanguage language{"Tcl", "TCL", "", "", "#", "\"", "", 0, 9, {}};
    for (int i = 0; i < 8; ++i)
        language.keywords.push_back("k" + std::to_string(i));
    ideState().settings.languages = {language};
    ASSERT_TRUE(SaveSettings());
    const platform::RegKey ide = IdeKey();
    EXPECT_EQ(ide.readValue("Macro1Length"), "2");
    EXPECT_EQ(ide.readValue("Macro1TextLine0"), "097098");
    std::string twentyOneCodes;
    for (int i = 0; i < 21; ++i)
        twentyOneCodes += "120";
    EXPECT_EQ(ide.readValue("Macro2TextLine0"), twentyOneCodes);
    EXPECT_EQ(ide.readValue("Macro2TextLine1"), "120");
    EXPECT_EQ(ide.readValue("Language1KeywordCount"), "8");
    EXPECT_EQ(ide.readValue("Language1Keywords1"), "k0 k1 k2 k3 k4 k5 k6");
    EXPECT_EQ(ide.readValue("Language1Keywords2"), "k7");
    // An empty icon name writes no Icon value at all.
    EXPECT_FALSE(ide.readValue("Language1Icon"));
}

// Each case stores one value and loads it. SubScroll at or below zero becomes 1; a Tabsize of 0, 9
// or non-numeric falls back to 4, while 3 is kept; unparsable EditorFlags gives the default 47;
// "UNTITLED" loads as no current file; an empty FontName or WinHelpComp gets a default, but an
// empty PrinterFontName stays empty; a three-field StatusBar hides the toolbar.
TEST_F(SettingsTest, ReadRulesForSingleValues) {
    const struct {
        const char* name;
        const char* stored;
        std::function<int(const IdeSettings&)> field;
        int expected;
    } cases[] = {
        {"SubScroll", "0", &IdeSettings::subScroll, 1},
        {"SubScroll", "-4", &IdeSettings::subScroll, 1},
        {"Tabsize", "9", &IdeSettings::tabSize, 4},
        {"Tabsize", "0", &IdeSettings::tabSize, 4},
        {"Tabsize", "abc", &IdeSettings::tabSize, 4},
        {"Tabsize", "3", &IdeSettings::tabSize, 3},
        {"EditorFlags", "x", &IdeSettings::editorFlags, 47},
        {"FrameZoomed", "1", &IdeSettings::frameZoomed, 1},
        {"CurrentFile", "UNTITLED", [](auto& s) { return int(s.currentFile.empty()); }, 1},
        {"CurrentFile", "untitled.c", [](auto& s) { return int(s.currentFile.empty()); }, 0},
        {"FontName", "", [](auto& s) { return int(s.fontName == "Courier"); }, 1},
        {"WinHelpComp", "", [](auto& s) { return int(s.winHelpComp == "hcrtf.exe"); }, 1},
        {"PrinterFontName", "", [](auto& s) { return int(s.printerFontName.empty()); }, 1},
        {"StatusBar", "1,2,3", [](auto& s) { return int(s.toolbar.isHidden()); }, 1},
    };
    for (const auto& c : cases) {
        // Deleting the key before each case leaves only that case's single value stored.
        platform::registry().currentUser().deleteKey("Software\\mox\\Scrib");
        Key("Software\\mox")->createKey("Scrib")->writeValue(c.name, c.stored);
        LoadSettings();
        EXPECT_EQ(c.field(ideState().settings), c.expected) << c.name << " = " << c.stored;
    }
}

TEST_F(SettingsTest, LegacyBackupValueTurnsBackupsOnOnce) {
    // A stored BackupFile of "1" adds the Backups flag to the loaded EditorFlags.
    Write(*Key("Software\\mox")->createKey("Scrib"), {{"EditorFlags", "1"}, {"BackupFile", "1"}});
    LoadSettings();
    EXPECT_EQ(ideState().settings.editorFlags, 1 | EditorFlags::Backups);
    // The load rewrites BackupFile as "0", so the flag is added only once.
    EXPECT_EQ(IdeKey().readValue("BackupFile"), "0");
    // EditorFlags is put back to 1 so that the second load shows the flag is not added again.
    IdeKey().writeValue("EditorFlags", "1");
    LoadSettings();
    EXPECT_EQ(ideState().settings.editorFlags, 1);
}

TEST_F(SettingsTest, DamagedGroupEntriesEndTheirGroup) {
    // In each group a missing or damaged entry ends the group. Util2 is missing, so only one of
    // three utilities loads. Keywords2 is missing, so only Keywords1 counts. Macro2 has length 0,
    // which drops it and Macro3. Accel1 cannot be parsed. OpenFile2 has no numbers.
    Write(*Key("Software\\mox")->createKey("Scrib"), {{"NumberOfUtilities", "3"},
                                                      {"Util1Nickname", "a-very-long-name"},
                                                      {"Util1Progname", "p"},
                                                      {"Util3Nickname", "c"},
                                                      {"Languages", "2"},
                                                      {"Language1", "Awk"},
                                                      {"Language1KeywordCount", "9"},
                                                      {"Language1Keywords1", "a b"},
                                                      {"Language1Keywords3", "c"},
                                                      {"Macros", "3"},
                                                      {"Macro1Code", "a"},
                                                      {"Macro1Length", "1"},
                                                      {"Macro1TextLine0", "097"},
                                                      {"Macro2Code", "b"},
                                                      {"Macro2Length", "0"},
                                                      {"Macro3Code", "c"},
                                                      {"Macro3Length", "1"},
                                                      {"Macro3TextLine0", "099"},
                                                      {"Accelerators", "2"},
                                                      {"Accel1", "damaged"},
                                                      {"OpenFiles", "2"},
                                                      {"OpenFile1", "/a.c 1 2 3 4 5"},
                                                      {"OpenFile2", "/b.c"}});
    LoadSettings();
    const IdeSettings& s = ideState().settings;
    ASSERT_EQ(s.utilities.size(), 1u);
    // An over-long nickname is cut to 11 characters on reading rather than rejected.
    EXPECT_EQ(s.utilities[0].nickname, "a-very-long");
    EXPECT_EQ(s.utilities[0].id, 1300);
    ASSERT_EQ(s.languages.size(), 1u);
    EXPECT_EQ(s.languages[0].keywords, (std::vector<std::string>{"a", "b"}));
    // Language1 stores no flags value and loads with flags 1.
    EXPECT_EQ(s.languages[0].flags, 1);
    EXPECT_EQ(s.macros, (std::vector<KeyboardTemplate>{{"a", "a", 0}}));
    EXPECT_TRUE(s.accelerators.empty());
    EXPECT_EQ(s.openFiles, (std::vector<OpenFileEntry>{{"/a.c", 1, 2, 3, 4, 5}}));
    // Damaged entries are dropped silently; no message is shown.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(SettingsTest, NothingIsWrittenWhileSavingIsOff) {
    // With saving off, both save calls report success or nothing to do, and the registry key is
    // never created.
    ideState().savingEnabled = false;
    ideState().project.name = "demo";
    EXPECT_TRUE(SaveSettings());
    EXPECT_EQ(SaveProjectData(kProjectFilesPart | kProjectReleasesPart), 0);
    EXPECT_FALSE(Key("Software\\mox\\Scrib"));
}

} // namespace
} // namespace scrib
