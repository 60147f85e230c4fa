// Eiffel projects are built by the SmallEiffel compiler instead of make.
#pragma once

#include "project/project.h"

namespace scrib {

// True when every file's extension (the text after the first dot of its name)
// is exactly "e" or "E", which holds for a project without files. Sets or
// clears ProjectFlags::Eiffel and switches the diagnostics mode to match.
bool IsEiffelProject(Project& project);

// Diagnostics are read in the Eiffel compiler's "Line" format.
bool eiffelDiagnosticsMode();

} // namespace scrib
