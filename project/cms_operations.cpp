/*
 * Connects the open project to the CMS. ProjectCmsContext builds the archive directory, the user
 * and the option words from the project. Each Put, Get or Admin call takes a fresh context and
 * runs the CMS operation through inDirectoryOf, which passes it the file's bare name. A successful
 * Put also adds the file to the project's list and saves the files part. The user name is the
 * project's setting, else the login name, else a prompt, and a typed name is kept in the IDE state
 * for the open project.
 */
#include "project/cms_operations.h"

#include "base/messages.h"
#include "cms/cms_messages.h"
#include "cms/user_name.h"
#include "platform/ui_services.h"
#include "project/project.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"

#include <filesystem>
#include <optional>

namespace scrib {

namespace {

// Runs `operation` on the file's name with its directory current; the current
// directory comes back afterwards.
template <typename Operation> int inDirectoryOf(const std::string& path, Operation operation) {
    // FullPath comes first, so a relative path still names the right directory after the current
    // directory has changed.
    const std::string full = FullPath(path);
    const std::string directory = std::filesystem::path(full).parent_path().string();
    const std::string current = CurrentDirectory();
    // When the directory cannot be entered, the operation is not run and 0, the failure code,
    // comes back; nothing needs restoring.
    if (!SetCurrentDirectory(directory))
        return 0;
    const int code = operation(std::string(FileNameOf(full)));
    // Restored whatever code the operation returned.
    SetCurrentDirectory(current);
    return code;
}

// The name the project lists a put file under: relative to the sources
// directory when it lies there, else the full path.
std::string projectFileName(const Project& project, const std::string& full) {
    const std::filesystem::path file(full);
    // The comparison uses FullPath so that a relative sourcesDir still matches; only files
    // directly in it are shortened. With sources /p/src, /p/src/a.c gives a.c, while
    // /p/src/sub/b.c keeps its full path.
    if (!project.sourcesDir.empty() &&
        file.parent_path() == std::filesystem::path(FullPath(project.sourcesDir)))
        return file.filename().string();
    return full;
}

} // namespace

cms::CmsContext ProjectCmsContext() {
    const Project& project = ideState().project;
    cms::CmsContext context;
    context.directory =
        project.cmsDirectory.empty() ? JoinPath(CurrentDirectory(), "CMS") : project.cmsDirectory;
    // Without a project the defaults of a new project's CMS hold: ask for a name.
    const bool mayAsk = !project.isOpen() || (project.cmsOptions.lockOptions & CmsOptions::LockUse);
    // Without a project the configured name counts as empty, so the login name or a prompt
    // decides.
    const std::string configured = project.isOpen() ? ReadCmsUserName() : std::string();
    const std::string system = cms::SystemUserName();
    context.user = ResolveCmsUserName(configured, system, mayAsk);
    // A typed name is the project's from now on (and saved with it).
    if (project.isOpen() && configured.empty() && system.empty())
        ideState().cmsUserName = context.user;
    context.readOnlyArchives = project.cmsOptions.fileOptions & CmsOptions::FileReadOnlyArchives;
    context.getOverwrites = project.cmsOptions.getOptions & CmsOptions::GetOverwrite;
    return context;
}

std::string ResolveCmsUserName(const std::string& configured, const std::string& system,
                               bool mayAsk) {
    if (!configured.empty())
        return configured;
    if (!system.empty() || !mayAsk)
        return system;
    const std::optional<std::string> typed = platform::ui().promptText(
        MessageText(Msg::CmsLoginTitle), MessageText(Msg::CmsLoginPrompt), "");
    // A cancelled box gives no user name.
    if (!typed)
        return {};
    // Only the first word is kept: leading blanks and tabs are skipped, and the word ends at the
    // next blank or tab, or at the end (npos). For example, "  ann smith" gives "ann" before
    // normalising.
    const std::size_t start = typed->find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    const std::size_t end = typed->find_first_of(" \t", start);
    return cms::NormalisedUserName(typed->substr(start, end - start));
}

unsigned DefaultPutFlags() {
    const Project& project = ideState().project;
    // Without a project the defaults of a new project's CMS hold: keep the source.
    if (!project.isOpen())
        return cms::kPutKeepSource;
    // Only the keep-source, no-messages and lock bits of the put options reach the dialog; every
    // other bit is masked off.
    return static_cast<unsigned>(project.cmsOptions.putOptions) &
           (cms::kPutKeepSource | cms::kPutNoMessages | cms::kPutLock);
}

unsigned DefaultGetFlags() {
    // There is no open-project check here, unlike Put: the get option word is masked as it stands.
    return static_cast<unsigned>(ideState().project.cmsOptions.getOptions) &
           (cms::kGetLock | cms::kGetNoMessages);
}

int PutProjectFile(const std::string& path, cms::PutRequest request) {
    const cms::CmsContext context = ProjectCmsContext();
    const std::string full = FullPath(path);
    const int code = inDirectoryOf(full, [&](std::string name) {
        request.workingFile = std::move(name);
        return cms::CmsPut(context, request);
    });
    Project& project = ideState().project;
    // Only a successful Put (code 1) with a project open touches the project, and the files part
    // is saved only when AddProjectFile returns true.
    if (code == 1 && project.isOpen() && AddProjectFile(project, projectFileName(project, full)))
        SaveProjectData(kProjectFilesPart);
    return code;
}

int GetProjectFile(const std::string& path, cms::GetRequest request) {
    const cms::CmsContext context = ProjectCmsContext();
    // Unlike Put, a Get never adds the file to the project's list.
    return inDirectoryOf(path, [&](std::string name) {
        request.workingFile = std::move(name);
        return cms::CmsGet(context, request);
    });
}

int AdministerProjectFile(const std::string& path, cms::AdminRequest request) {
    const cms::CmsContext context = ProjectCmsContext();
    return inDirectoryOf(path, [&](std::string name) {
        request.workingFile = std::move(name);
        return cms::CmsAdmin(context, request);
    });
}

int PutFirstRevision(const std::string& path) {
    cms::PutRequest request;
    // Keep, lock and no messages are set whatever the project's put options say.
    request.flags = cms::kPutKeepSource | cms::kPutLock | cms::kPutNoMessages;
    return PutProjectFile(path, std::move(request));
}

} // namespace scrib
