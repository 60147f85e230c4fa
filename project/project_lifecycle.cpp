/*
 * Opens, closes and erases projects and runs the project menu commands. OpenProject and
 * CloseProject work on the single current project in ideState() and keep the host informed through
 * projectChanged. The other commands check that a project or project list exists, ask through
 * projectDialogs or AskYesNo, and then call them. Project names are compared ignoring case
 * throughout.
 */
#include "project/project_lifecycle.h"

#include "base/report.h"
#include "project/makefile/makefile_command.h"
#include "project/project_defaults.h"
#include "project/project_dialogs.h"
#include "project/project_file_selection.h"
#include "project/project_host.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/settings/value_formats.h"

#include <algorithm>

namespace scrib {

namespace {

constexpr std::size_t kFilesOpenedInView = 4;

void addProjectName(const std::string& name) {
    std::vector<std::string>& names = ideState().projectNames;
    // Skips a name already known in any case, so the list holds one spelling per project.
    if (!IsProjectName(name))
        names.push_back(name);
}

// A project always has a make program once its defaults were made; a stored make
// directory without one is kept and completed.
bool hasStoredMakeSettings(const Project& project) {
    return project.make && !project.make->makeProgram.empty();
}

} // namespace

bool IsProjectName(std::string_view name) {
    return std::ranges::any_of(ideState().projectNames, [name](const std::string& known) {
        return SameNameIgnoringCase(known, name);
    });
}

bool RequireProject() {
    if (ideState().project.isOpen())
        return true;
    ReportMessage(Msg::NoProjectDefined);
    return false;
}

std::string ProjectFilePath(const Project& project, const std::string& file) {
    if (file.starts_with('/'))
        return file;
    return JoinPath(project.sourcesDir.empty() ? CurrentDirectory() : project.sourcesDir, file);
}

bool OpenProject(const std::string& name) {
    ProjectHost& host = projectHost();
    IdeState& state = ideState();
    host.restoreMainWindow();
    // A cancelled close of the current project stops the open before anything is loaded.
    if (state.project.isOpen() && !CloseProject())
        return false;
    if (!LoadProjectSettings(name)) {
        ReportError(MessageFormat(Msg::CannotOpenProject, name));
        return false;
    }
    addProjectName(name);
    Project& project = state.project;
    host.projectChanged();

    const std::string current = CurrentDirectory();
    // A project without a stored path takes the current directory. A stored path is entered only
    // when it still exists.
    if (project.projectPath.empty())
        project.projectPath = current;
    else if (project.projectPath != current && IsDirectory(project.projectPath))
        SetCurrentDirectory(project.projectPath);

    host.reopenWindows(project.openFiles, project.currentFile);
    project.cmsDirectory = JoinPath(project.projectPath, "CMS");
    host.initialiseCms();
    // The result of SetDefaultMakeSettings is not checked, so the open goes on when the make
    // directory cannot be made.
    if (!hasStoredMakeSettings(project))
        SetDefaultMakeSettings(project);

    LoadProjectData();
    if (IsDirectory(project.sourcesDir))
        SetCurrentDirectory(project.sourcesDir);
    // Saving is enabled only at the end, after the settings and data are loaded.
    state.savingEnabled = true;
    host.projectChanged();
    return true;
}

bool CloseProject(bool save) {
    ProjectHost& host = projectHost();
    IdeState& state = ideState();
    if (!host.checkModifiedFiles())
        return false;
    host.endDebugging();
    Project& project = state.project;
    // The open windows, frame and current directory are recorded in the project before the
    // optional save. When save is false, the reset below discards them.
    project.openFiles = host.openWindows();
    project.frame = {state.settings.frameX, state.settings.frameY, state.settings.frameCX,
                     state.settings.frameCY};
    project.projectPath = CurrentDirectory();
    if (save)
        SaveSettings();
    host.closeAllEditors();

    // The project and the debugger fields set by SetDefaultMakeSettings are cleared together.
    project = Project{};
    state.settings.debuggerExeName.clear();
    state.settings.debuggerDir.clear();
    state.settings.debuggerArguments.clear();
    host.projectChanged();
    return true;
}

void OpenProjectCommand() {
    IdeState& state = ideState();
    if (state.projectNames.empty()) {
        ReportMessage(Msg::NoProjectDefined);
        return;
    }
    const auto name =
        projectDialogs().chooseProject(MessageText(Msg::OpenProjectTitle), state.project.name);
    if (name)
        OpenProject(*name);
}

void CloseProjectCommand() {
    if (!RequireProject())
        return;
    const std::string name = ideState().project.name;
    if (AskYesNo(MessageFormat(Msg::CloseProjectQuestion, std::string(MessageText(Msg::CloseWord)),
                               name)))
        CloseProject();
}

void EraseProjectCommand() {
    IdeState& state = ideState();
    if (state.projectNames.empty()) {
        ReportMessage(Msg::NoProjectDefined);
        return;
    }
    const auto name =
        projectDialogs().chooseProject(MessageText(Msg::EraseWord), state.project.name);
    if (!name || !AskYesNo(MessageFormat(Msg::EraseProjectQuestion,
                                         std::string(MessageText(Msg::EraseWord)), *name)))
        return;
    // Erasing the current project closes it first. If that close is cancelled, the key is kept.
    if (SameNameIgnoringCase(state.project.name, *name) && !CloseProject())
        return;
    DeleteProjectKey(*name);
}

void OpenAllProjectFiles() {
    if (!RequireProject())
        return;
    const Project& project = ideState().project;
    ProjectHost& host = projectHost();
    std::vector<std::string> paths;
    for (const std::string& file : project.files) {
        std::string path = ProjectFilePath(project, file);
        // Files already open or listed twice are skipped. Inserting at the front reverses the
        // order, so files a, b, c are passed as c, b, a.
        if (!host.isOpen(path) && std::ranges::find(paths, path) == paths.end())
            paths.insert(paths.begin(), std::move(path));
    }
    // More than four files are opened with the main window hidden and a loading text in the status
    // bar.
    const bool many = paths.size() > kFilesOpenedInView;
    if (many) {
        host.hideMainWindow();
        host.setStatusText(MessageText(Msg::LoadingPrefix));
    }
    host.openFiles(paths);
    if (many) {
        host.setStatusText({});
        host.showMainWindow();
    }
}

void ChooseProjectFilesCommand() {
    if (!RequireProject())
        return;
    if (!ChooseProjectFiles(ideState().project))
        return;
    // The files part is saved and the makefile regenerated only after the dialog is accepted.
    SaveProjectData(kProjectFilesPart);
    GenerateMakefileCommand();
}

} // namespace scrib
