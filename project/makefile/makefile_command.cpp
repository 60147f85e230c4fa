/*
 * Runs makefile generation for the open project from the menu, refusing while a build is busy or
 * for an Eiffel project. After success it saves the project's files part and reports success in
 * the status line.
 */
#include "project/makefile/makefile_command.h"

#include "base/messages.h"
#include "project/build/build_state.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_host.h"
#include "project/project_kind.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/settings/settings.h"

namespace scrib {

bool GenerateMakefileCommand() {
    if (!RequireProject() || buildState() != BuildState::Idle)
        return false;
    Project& project = ideState().project;
    if (IsEiffelProject(project) || !GenerateMakefile(project))
        return false;
    SaveProjectData(kProjectFilesPart);
    projectHost().setStatusText(MessageText(Msg::MakefileGenerated));
    return true;
}

} // namespace scrib
