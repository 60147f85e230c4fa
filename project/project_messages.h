// The ids of the project area's messages: settings, projects, makefiles,
// builds, configuration, running the program.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Project, 2000, 2999){
#include "project/project_messages.def"
};
