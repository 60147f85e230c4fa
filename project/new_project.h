// Project creation: the name, the definition dialog, the files (chosen or made
// by the wizard), the configuration sheet, then the makefile.
#pragma once

#include "base/messages.h"
#include "project/project_dialogs.h"

#include <string_view>

namespace scrib {

// What the definition dialog says about a name as it is typed: a name already
// used, a name with a blank, or Msg::None.
MessageId CheckNewProjectName(std::string_view name);

// "&Create" of the definition dialog: validates the fields in order, creates the
// directories, makes the path the current directory, and fills `record` (path,
// make directory, type, CMS set-up, first user). False, after the message, keeps
// the dialog open.
bool AcceptNewProjectDefinition(NewProjectDefinition& definition, Project& record);

// The "&Create..." command. True when a new project is current.
bool NewProject();

} // namespace scrib
