#include "project/build/diagnostic_navigation.h"

#include "project/build/diagnostic_parser.h"
#include "project/project_host.h"
#include "project/project_kind.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"

namespace scrib {

namespace {

// A relative name is looked for in the current directory, then in the project's
// sources and make directories, where the tools ran.
std::string locate(const std::string& name) {
    const std::string here = FullPath(name);
    if (name.starts_with('/') || IsFile(here))
        return here;
    const Project& project = ideState().project;
    for (const std::string& directory :
         {project.sourcesDir, project.make ? project.make->makeDir : std::string()})
        if (!directory.empty() && IsFile(JoinPath(directory, name)))
            return JoinPath(directory, name);
    return here;
}

} // namespace

bool FollowDiagnostic(const std::vector<std::string>& entries, std::size_t index) {
    const auto diagnostic =
        ParseDiagnostic(RebuildWrappedLine(entries, index), eiffelDiagnosticsMode());
    if (!diagnostic)
        return false;
    projectHost().openFileAtLine(locate(diagnostic->fileName), diagnostic->line);
    return true;
}

} // namespace scrib
