/*
 * Loads the global IDE settings and the project that was open at exit from the registry into
 * ideState(). LoadSettings resets the whole state and reads the global values inside one
 * SettingsKeysScope. It then reads the compiler root outside that scope and derives the help file
 * path. Finally it calls LoadProjectSettings, which reopens the project key and binds the
 * project's values. Every read goes through the key left open by OpenSettingsKey or
 * OpenExistingProjectKey.
 */
#include "base/report.h"
#include "project/project_messages.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/settings_values.h"

#include <filesystem>

namespace scrib {

namespace {

namespace fs = std::filesystem;

// The value of the old BackupFile setting that marks backups as on.
constexpr int kLegacyBackupOn = 1;
constexpr int kDefaultCompilerFlags = CompilerFlags::DebugInfo;
constexpr int kDefaultProjectFlags = ProjectFlags::CLanguage;

std::string currentDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

// Older versions kept the backup option in a value of its own.
void convertLegacyBackupFlag(IdeSettings& settings) {
    // The default is a number other than 1, so a missing value leaves the flags alone. After
    // conversion the old value is set to 0, so the conversion runs only once.
    if (ReadIntSetting("BackupFile", 32000) != kLegacyBackupOn)
        return;
    settings.editorFlags |= EditorFlags::Backups;
    WriteIntSetting("BackupFile", 0);
}

// Repairs values the store may hold out of range or empty. For example, a tab size of 12 becomes
// 4, a scroll step of 0 or less becomes 1, and an empty font or help-compiler name takes the
// default from a fresh IdeSettings.
void applyReadRules(IdeSettings& settings) {
    settings.tabSize = NormalizeTabSize(settings.tabSize);
    settings.subScroll = std::max(settings.subScroll, 1);
    // A current file named untitled, in any case, counts as none.
    if (SameNameIgnoringCase(settings.currentFile, "untitled"))
        settings.currentFile.clear();
    if (settings.fontName.empty())
        settings.fontName = IdeSettings().fontName;
    if (settings.winHelpComp.empty())
        settings.winHelpComp = IdeSettings().winHelpComp;
}

// The project open at exit, when its key still exists; the name as the registry spells it.
std::string projectToReopen(const std::vector<std::string>& projectNames) {
    std::string name;
    // CurrentProject comes first; CMSProjectPath is read only when CurrentProject is missing or
    // empty.
    if (!ReadSetting("CurrentProject", name) || name.empty())
        ReadSetting("CMSProjectPath", name);
    // Matching ignores case and returns the spelling from the enumerated keys; an unknown name
    // gives an empty string, so no project is loaded.
    for (const std::string& known : projectNames)
        if (SameNameIgnoringCase(known, name))
            return known;
    return {};
}

} // namespace

bool LoadProjectSettings(const std::string& name) {
    IdeState& state = ideState();
    SettingsKeysScope scope;
    // The project is reset before the key check, so a missing key leaves no project current.
    state.project = Project{};
    if (!OpenExistingProjectKey(name))
        return false;
    Project& project = state.project;
    project.name = name;
    project.projectPath = currentDirectory();
    // These defaults are in place before BindProjectValues reads the key.
    project.compilerFlags = kDefaultCompilerFlags;
    project.projectFlags = kDefaultProjectFlags;
    SettingsReader reader;
    BindProjectValues(reader, state);
    ReadEiffelRoot(project);
    // With no stored error file, the path becomes <makeDir or .>/<base name>.err, e.g. project
    // sub/demo with an empty makeDir gives ./demo.err.
    if (project.errorFile.empty()) {
        const std::string& makeDir = project.make->makeDir;
        project.errorFile = (makeDir.empty() ? std::string(".") : makeDir) + '/' +
                            fs::path(name).filename().string() + ".err";
    }
    return true;
}

int NormalizeTabSize(int tabSize) {
    return tabSize >= 1 && tabSize <= 8 ? tabSize : 4;
}

void LoadSettings() {
    IdeState& state = ideState();
    // The working directory at start is the default for both the current and the debugger
    // directory.
    const std::string startDirectory = currentDirectory();
    state.settings = IdeSettings{};
    state.settings.currentDir = startDirectory;
    state.settings.debuggerDir = startDirectory;
    state.project = Project{};
    state.projectNames.clear();
    state.compilerRoot.clear();

    std::string projectName;
    {
        SettingsKeysScope scope;
        // The global values are read only when the IDE key opens; otherwise everything keeps its
        // defaults.
        if (OpenSettingsKey({}, true)) {
            SettingsReader reader;
            BindGlobalValues(reader, state);
            convertLegacyBackupFlag(state.settings);
            applyReadRules(state.settings);
            state.projectNames = EnumerateProjectKeys();
            projectName = projectToReopen(state.projectNames);
            state.settings.openFiles = ReadList<OpenFileEntry>("OpenFiles", "OpenFile");
        }
    }

    // Runs after the scope has closed; ReadCompilerRoot sets state.compilerRoot itself. A root
    // without '/', including no root at all, brings up the include-path message.
    ReadCompilerRoot();
    if (state.compilerRoot.find('/') == std::string::npos)
        ReportMessage(Msg::IncludePathIncorrect);
    std::error_code error;
    // A missing or vanished help database falls back to <compilerRoot>/bin/win32hlp.hlp, even when
    // the root is empty.
    if (state.settings.winHelpDataBase.empty() ||
        !fs::exists(state.settings.winHelpDataBase, error))
        state.settings.winHelpDataBase = state.compilerRoot + "/bin/win32hlp.hlp";

    if (!projectName.empty())
        LoadProjectSettings(projectName);
}

} // namespace scrib
