// The defaults a project gets when it is created, when its makefile is generated
// without make settings, and when it is opened without them.
#pragma once

#include "project/project.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scrib {

// ".lib" for a static library, else ".dll" for a DLL, else ".exe".
std::string_view OutputExtension(std::int32_t compilerFlags);

// "<make directory>/<project name>.err"; "." stands for a missing make directory.
std::string DefaultErrorFile(const Project& project);

// Chooses and creates the make directory: "<sources>/mox", or the first of mox1 ...
// mox8 that does not exist yet. False after the error box.
bool MakeOutputDirectory(Project& project);

// Make program and directory, error file, includes, sources directory, output
// name, and the debugger's directory and executable. False when the make
// directory cannot be made.
bool SetDefaultMakeSettings(Project& project);

} // namespace scrib
