/*
 * Creates a new project in a fixed order. NewProject asks for an unused name and runs the
 * definition dialog, whose Create button calls AcceptNewProjectDefinition to check the fields,
 * create the directories and fill the record. It then closes whatever is open and lets the wizard
 * or the file chooser fill the file list. Make defaults and the configuration sheet follow. Only
 * then does the record replace the current project, which is saved, has its files opened and gets
 * its makefile.
 */
#include "project/new_project.h"

#include "base/report.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_defaults.h"
#include "project/project_file_selection.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"
#include "project/wizard.h"

#include <filesystem>

namespace scrib {

namespace {

namespace fs = std::filesystem;

// Projects with this many files ask before opening them all.
constexpr std::size_t kManyFiles = 46;

// fs::create_directory also returns false when the directory already exists, so every caller
// checks IsDirectory or outputExists first.
bool createDirectory(const std::string& path) {
    std::error_code error;
    if (fs::create_directory(path, error))
        return true;
    ReportError(MessageFormat(Msg::CreationImpossible, path));
    return false;
}

// Loops until the user cancels (nullopt) or gives a name not yet in the project list; a used name
// is reported and asked for again.
std::optional<std::string> askUnusedName() {
    for (;;) {
        auto name = projectDialogs().askNewProjectName();
        if (!name || !IsProjectName(*name))
            return name;
        ReportError(MessageFormat(Msg::ProjectNameUsed, *name));
    }
}

// True for the application and DLL types; a static library, the remaining type bit, is never
// offered the wizard.
bool offersWizard(std::int32_t type) {
    return type & (CompilerFlags::WindowsApplication | CompilerFlags::ConsoleApplication |
                   CompilerFlags::DynamicLibrary);
}

bool isResourceScript(const std::string& file) {
    return ContainsIgnoringCase(FileNameOf(file), ".rc");
}

// Resource scripts are left out; every other file is opened by its full path in one call.
void openProjectFiles(const Project& project) {
    std::vector<std::string> paths;
    for (const std::string& file : project.files)
        if (!isResourceScript(file))
            paths.push_back(FullPath(file));
    projectHost().openFiles(paths);
}

} // namespace

// The order decides the message: an existing name wins over a blank. An empty name gets Msg::None
// here and is reported by AcceptNewProjectDefinition instead.
MessageId CheckNewProjectName(std::string_view name) {
    if (IsProjectName(name))
        return Msg::ProjectAlreadyDefined;
    if (name.find(' ') != std::string_view::npos)
        return Msg::NoSpacesInName;
    if (!name.empty() && !IsValidProjectName(name))
        return Msg::InvalidProjectName;
    return Msg::None;
}

bool AcceptNewProjectDefinition(NewProjectDefinition& definition, Project& record) {
    if (definition.name.empty()) {
        ReportMessage(Msg::EmptyProjectName);
        return false;
    }
    if (const MessageId problem = CheckNewProjectName(definition.name); problem != Msg::None) {
        ReportError(MessageFormat(problem, definition.name));
        return false;
    }
    std::string& path = definition.path;
    if (path.empty()) {
        ReportMessage(Msg::NoProjectPath);
        return false;
    }
    // A lone "/" is kept; "/home/p//" becomes "/home/p", so the default output directory is
    // "/home/p/mox".
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    std::string& output = definition.outputDirectory;
    if (output.empty())
        output = path + "/mox";
    // Read before anything is created, so the same answer later decides whether the output
    // directory still has to be made.
    const bool outputExists = IsDirectory(output);
    if (outputExists && !AskYesNo(MessageFormat(Msg::DirectoryExistsUseIt, output)))
        return false;
    // The path first, so that nothing is created before the user agrees to it.
    if (!IsDirectory(path) &&
        (!AskYesNo(MessageFormat(Msg::DirectoryMissingCreate, path)) || !createDirectory(path)))
        return false;
    if (!outputExists && !createDirectory(output))
        return false;
    if (!SetCurrentDirectory(path)) {
        ReportError(MessageFormat(Msg::CreationImpossible, path));
        return false;
    }
    record.name = definition.name;
    record.projectPath = CurrentDirectory();

    // Cleared first, because the dialog stays open after a false return and the same record can be
    // filled again with CMS unchecked.
    record.projectFlags &= ~ProjectFlags::UsesCms;
    if (definition.useCms) {
        record.projectFlags |= ProjectFlags::UsesCms;
        const std::string cms = JoinPath(record.projectPath, "CMS");
        if (!IsDirectory(cms) && !createDirectory(cms))
            return false;
        record.cmsDirectory = cms;
    }
    record.files.clear();
    record.users = {projectHost().cmsLoginName()};

    if (!(definition.type & CompilerFlags::ProjectTypeMask)) {
        ReportMessage(Msg::NoProjectType);
        return false;
    }
    // Reset on every accept so that no make setting from an earlier attempt survives.
    record.make = MakeSettings{};
    record.make->makeDir = output;
    // Only the type bits are replaced; the record's other compiler flags keep their values.
    record.compilerFlags = (record.compilerFlags & ~CompilerFlags::ProjectTypeMask) |
                           (definition.type & CompilerFlags::ProjectTypeMask);
    return true;
}

bool NewProject() {
    ProjectHost& host = projectHost();
    if (!host.checkModifiedFiles())
        return false;
    const auto name = askUnusedName();
    if (!name)
        return false;
    // Without a CMS login name the command ends silently, before any dialog.
    if (host.cmsLoginName().empty())
        return false;

    Project record;
    record.name = *name;
    NewProjectDefinition definition;
    definition.name = *name;
    if (!projectDialogs().defineNewProject(definition, record))
        return false;

    IdeState& state = ideState();
    // Either way no editor is left open when the new project's files are opened.
    if (state.project.isOpen()) {
        if (!CloseProject())
            return false;
    } else {
        SaveSettings();
        host.closeAllEditors();
    }

    // The wizard counts as done when RunWizard returns nonzero; ChooseProjectFiles is used when no
    // wizard is offered or the user declines it.
    const bool chosen =
        offersWizard(record.compilerFlags) && AskYesNo(MessageText(Msg::UseWizardQuestion))
            ? RunWizard(record) != 0
            : ChooseProjectFiles(record);
    if (!chosen)
        return false;
    if (record.files.empty() && !AskYesNo(MessageText(Msg::NoFilesContinue)))
        return false;

    if (!SetDefaultMakeSettings(record))
        return false;
    // Set to "<projectPath>/CMS" whether or not UsesCms is set.
    record.cmsDirectory = JoinPath(record.projectPath, "CMS");
    if (!projectDialogs().configureNewProject(record))
        return false;

    // From here the command returns true, even if the makefile cannot be generated.
    state.project = std::move(record);
    Project& project = state.project;
    if (!IsProjectName(project.name))
        state.projectNames.push_back(project.name);
    state.savingEnabled = true;
    SaveSettings();
    SaveProjectData(kProjectFilesPart);
    host.projectChanged();

    if (!project.files.empty()) {
        if (project.projectFlags & ProjectFlags::UsesCms)
            for (const std::string& file : project.files)
                host.putFirstRevision(file);
        // With 46 or more files, answering No returns at once, so neither the files are opened nor
        // the makefile is generated.
        if (project.files.size() >= kManyFiles &&
            !AskYesNo(
                MessageFormat(Msg::OpenFilesQuestion, static_cast<int>(project.files.size()))))
            return true;
        openProjectFiles(project);
    }
    if (GenerateMakefile(project)) {
        // Saved again because GenerateMakefile completes the project's defaults.
        SaveProjectData(kProjectFilesPart);
        host.setStatusText(MessageText(Msg::MakefileGenerated));
    }
    return true;
}

} // namespace scrib
