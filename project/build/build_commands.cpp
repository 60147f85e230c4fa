/*
 * Implements the project build commands: make, show results, relink, rebuild all, and compile the
 * active file. It also provides the checks used before debugging. Most commands read and change
 * ideState().project and call the host for the UI. Rebuilds work by deleting object or output
 * files in the make directory so that the next build must remake them. A command then starts a
 * build directly, starts the build thread, or posts MakeCommand to the UI. When no project is
 * open, CompileActiveFileCommand creates one from the active document.
 */
#include "project/build/build_commands.h"

#include "base/report.h"
#include "platform/command_line.h"
#include "project/build/build_runner.h"
#include "project/build/build_state.h"
#include "project/build/diagnostics_file.h"
#include "project/makefile/makefile_command.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_defaults.h"
#include "project/project_dialogs.h"
#include "project/project_host.h"
#include "project/project_kind.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/run_and_wait.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace scrib {

namespace {

namespace fs = std::filesystem;

constexpr int kOutOfDate = 199;

std::string inMakeDirectory(const Project& project, const std::string& file) {
    return file.find('/') != std::string::npos ? file : JoinPath(project.make->makeDir, file);
}

enum class Removal { Removed, Missing, Denied };

// A missing file makes fs::remove return false without an error. That case, like every error
// except permission denied, is reported as Missing.
Removal removeFile(const std::string& path) {
    std::error_code error;
    if (fs::remove(path, error))
        return Removal::Removed;
    return error == std::errc::permission_denied ? Removal::Denied : Removal::Missing;
}

// A project entry matches the exact path, the bare file name, or the path that ProjectFilePath
// resolves the entry to.
bool isInProject(const Project& project, const std::string& path) {
    return std::ranges::any_of(project.files, [&](const std::string& file) {
        return file == path || file == FileNameOf(path) || ProjectFilePath(project, file) == path;
    });
}

bool requireMakeSettings(const Project& project) {
    if (project.make)
        return true;
    ReportMessage(Msg::MakeParametersMissing);
    return false;
}

// Cuts at the last dot, so "a.tar.gz" gives "a.tar"; a name with no dot is returned whole.
std::string fileStem(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    return std::string(name.substr(0, name.rfind('.')));
}

// Removes the compiled object of `path` so that make compiles it again.
bool deleteObjectOf(Project& project, const std::string& path) {
    // When there are no make settings, defaults are tried before giving up.
    if (!project.make && !SetDefaultMakeSettings(project))
        return false;
    const std::string_view name = FileNameOf(path);
    if (name.find('.') == std::string_view::npos) {
        ReportError(MessageFormat(Msg::BadObjectName, std::string(name)));
        return false;
    }
    // For example, "src/main.c" removes makeDir/main.obj. The result is ignored, so an object that
    // does not exist yet is fine.
    removeFile(JoinPath(project.make->makeDir, fileStem(name) + ".obj"));
    return true;
}

} // namespace

// Files that already end in .obj, in any case, are skipped. Every other file keeps its directory
// part, meaning the text before its file name, with WithExtension's result appended to it.
std::vector<std::string> ProjectObjects(const std::vector<std::string>& files) {
    std::vector<std::string> objects;
    for (const std::string& file : files)
        if (!EqualIgnoringCase(ExtensionOf(file), "obj"))
            objects.push_back(file.substr(0, file.size() - FileNameOf(file).size()) +
                              WithExtension(file, "obj"));
    return objects;
}

void MakeCommand() {
    // Open documents are saved first only when the SaveBeforeBuild flag is set.
    if (ideState().settings.editorFlags & EditorFlags::SaveBeforeBuild)
        projectHost().saveAllDocuments();
    StartBuild();
}

void ShowResultsCommand() {
    if (!RequireProject())
        return;
    // Refused while a build is running, presumably because the diagnostics file may still be
    // incomplete.
    if (buildState() != BuildState::Idle) {
        ReportMessage(Msg::WaitTillMakeFinishes);
        return;
    }
    Project& project = ideState().project;
    // The default error file name is stored in the project, so later calls reuse it.
    if (project.errorFile.empty())
        project.errorFile = DefaultErrorFile(project);
    // Without make settings an empty make directory is passed to the diagnostics reader.
    const std::string makeDir = project.make ? project.make->makeDir : std::string();
    ShowDiagnostics(ReadDiagnosticsFile(project.errorFile, makeDir),
                    {project.outputName, project.exitCode, project.buildTicks},
                    projectHost().buildOutput());
}

void RelinkCommand() {
    if (!RequireProject())
        return;
    const Project& project = ideState().project;
    if (!requireMakeSettings(project))
        return;
    if (project.outputName.empty()) {
        ReportMessage(Msg::ExecutableNameMissing);
        return;
    }
    const std::string output = OutputFilePath(project);
    // Deleting the output forces a relink. Only a permission denial stops the command; an output
    // that is already missing is fine.
    if (removeFile(output) == Removal::Denied) {
        ReportError(MessageFormat(Msg::CannotErase, output));
        return;
    }
    // MakeCommand is posted to the UI rather than called here.
    projectHost().postToUi(MakeCommand);
}

void RebuildAllCommand() {
    if (!RequireProject())
        return;
    Project& project = ideState().project;
    ProjectHost& host = projectHost();
    // Eiffel projects are cleaned by the host, and no make is started for them.
    if (IsEiffelProject(project)) {
        host.cleanEiffelBuild();
        return;
    }
    if (!requireMakeSettings(project))
        return;
    const std::vector<std::string> objects = ProjectObjects(project.files);
    if (objects.empty()) {
        ReportMessage(Msg::NoObjectFiles);
        return;
    }
    int deleted = 0;
    bool reported = false;
    for (const std::string& object : objects) {
        // Only the file name is passed, so each object is looked for in makeDir.
        const std::string path = inMakeDirectory(project, std::string(FileNameOf(object)));
        const Removal removal = removeFile(path);
        // For example, with three objects where one is missing and one is denied, the count is 1
        // and a single error is shown.
        deleted += removal == Removal::Removed;
        // Only the first denied path is reported, so a locked build directory gives one error box
        // rather than one per file.
        if (removal == Removal::Denied && !reported) {
            ReportError(MessageFormat(Msg::CannotDelete, path));
            reported = true;
        }
    }
    host.setStatusText(MessageFormat(Msg::ObjectFilesDeleted, deleted));
    host.postToUi(MakeCommand);
}

bool CreateProjectFromFile() {
    ProjectHost& host = projectHost();
    const auto document = host.activeDocument();
    if (!document)
        return false;
    IdeState& state = ideState();
    const std::string name = fileStem(document->path);
    const std::string fileName(FileNameOf(document->path));
    // Every refusal below ends with the NoDefaultProject text. Failures from MakeOutputDirectory
    // and SetDefaultMakeSettings return without that text.
    auto fail = [](const std::string& text) {
        ReportError(text + std::string(MessageText(Msg::NoDefaultProject)));
        return false;
    };
    if (IsProjectName(name))
        return fail(MessageFormat(Msg::ProjectNameExists, name));
    Project project;
    project.name = name;
    project.projectPath = fs::path(document->path).parent_path().string();
    project.sourcesDir = project.projectPath;
    const auto& functions = document->functions;
    // The document's list of functions is needed to choose the application type.
    if (functions.empty())
        return fail(MessageFormat(Msg::NoFunctionsIn, fileName));
    // When a file has both main and WinMain, main wins and the project becomes a console
    // application.
    if (std::ranges::find(functions, "main") != functions.end())
        project.compilerFlags = CompilerFlags::ConsoleApplication;
    else if (std::ranges::find(functions, "WinMain") != functions.end())
        project.compilerFlags = CompilerFlags::WindowsApplication;
    else
        return fail(MessageFormat(Msg::NoMainIn, fileName));
    if (!MakeOutputDirectory(project))
        return false;

    project.files = {fileName};
    // The working directory is switched before the default make settings are built from the
    // project.
    SetCurrentDirectory(project.projectPath);
    if (!SetDefaultMakeSettings(project))
        return false;
    project.users = {host.cmsLoginName()};
    // ideState() is changed only after every check has passed, so any failed step leaves the
    // current project as it was.
    state.project = std::move(project);
    state.projectNames.push_back(state.project.name);
    state.savingEnabled = true;
    SaveSettings();
    SaveProjectData(kProjectFilesPart);
    host.projectChanged();
    return true;
}

void CompileActiveFileCommand() {
    ProjectHost& host = projectHost();
    const auto document = host.activeDocument();
    IdeState& state = ideState();
    if (state.project.isOpen()) {
        if (!document)
            return;
        if (!isInProject(state.project, document->path)) {
            // Applies only to a file that is not yet in the project.
            switch (projectDialogs().askCompileFile(FileNameOf(document->path))) {
            case CompileFileChoice::Cancel:
                return;
            case CompileFileChoice::Add:
                // A file in sourcesDir is stored by its bare name; a file anywhere else is stored
                // by its full path.
                state.project.files.push_back(fs::path(document->path).parent_path() ==
                                                      state.project.sourcesDir
                                                  ? std::string(FileNameOf(document->path))
                                                  : document->path);
                SaveProjectData(kProjectFilesPart);
                if (!GenerateMakefile(state.project))
                    return;
                // After adding the file, control falls through to delete the file's object and
                // start the build.
                break;
            case CompileFileChoice::NewProject:
                // The open project must close first; if closing is refused, nothing more happens.
                if (!CloseProject())
                    return;
                host.openFiles({document->path});
                if (!CreateProjectFromFile())
                    return;
                if (!GenerateMakefile(state.project)) {
                    ReportMessage(Msg::ErrorGeneratingMakefile);
                    return;
                }
                StartBuildThread();
                return;
            }
        }
        // Deleting the file's object makes the build recompile just that file.
        if (!deleteObjectOf(state.project, document->path))
            return;
        StartBuildThread();
        return;
    }
    if (!document)
        return;
    // This save before building is done only on the path where no project is open.
    if (state.settings.editorFlags & EditorFlags::SaveBeforeBuild)
        host.saveAllDocuments();
    if (!CreateProjectFromFile())
        return;
    if (!GenerateMakefile(state.project)) {
        ReportMessage(Msg::ErrorGeneratingMakefile);
        return;
    }
    StartBuildThread();
}

std::string OutputFilePath(const Project& project) {
    // Without make settings, outputName is used as it stands.
    return project.make ? inMakeDirectory(project, project.outputName) : project.outputName;
}

bool CheckTargetUpToDate() {
    using namespace std::chrono_literals;
    IdeState& state = ideState();
    Project& project = state.project;
    // Returns true, meaning debugging may go ahead, whenever the check does not apply: no open
    // project, no make settings, the option switched off, or an Eiffel project.
    if (!project.isOpen() || !project.make ||
        !(state.settings.editorFlags & EditorFlags::CheckTargetBeforeDebug) ||
        IsEiffelProject(project))
        return true;
    // Runs make in query mode in the make directory; only its exit code is used.
    const int exitCode =
        RunAndWait(platform::QuoteArgument(state.compilerRoot + "/bin/make.exe") + " -q",
                   project.make->makeDir);
    // Any exit code other than kOutOfDate counts as up to date.
    if (exitCode != kOutOfDate)
        return true;
    // When the user declines the rebuild, debugging goes ahead with the old target.
    if (!AskYesNo(MessageFormat(Msg::NotUpToDateRebuild, state.settings.debuggerExeName)))
        return true;
    StartBuild();
    std::this_thread::sleep_for(500ms);
    WaitForBuild();
    std::this_thread::sleep_for(500ms);
    // After waiting for the build, debugging goes ahead only if the build exit code is 0.
    return project.exitCode == 0;
}

} // namespace scrib
