// Writes the project's makefile into its make directory: objects from the file
// list, options from the flags, header dependencies found by the compiler, and a
// rule per file. A makefile that Scrib did not write is kept as Makefile.old.
#pragma once

#include "project/project.h"

#include <string_view>

namespace scrib {

// The first bytes of every makefile Scrib writes.
inline constexpr std::string_view kMakefileSignature = "# Scrib Makefile";

// Completes the project's defaults (includes, sources directory, error file, make
// settings, output name) and writes "<make directory>/Makefile". False, after a
// message, when no project is current, the make directory cannot be had, a file
// of an unknown type gets no processor, or the file cannot be written; the
// previous makefile is then left as it was.
bool GenerateMakefile(Project& project);

} // namespace scrib
