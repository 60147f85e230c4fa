// The option texts the makefile is written with: CFLAGS from the include
// directories, the definitions and the compiler flags; FFLAGS from the Fortran
// flags; the link options from the project type and the linker flags.
#pragma once

#include "project/project.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

// The directories of `includes`, split at ';'.
std::vector<std::string> IncludeDirectories(std::string_view includes);
// The definitions of `defines`: split at ';', else at ',', else at blanks.
std::vector<std::string> SplitDefinitions(std::string_view defines);

// The value of CFLAGS; the include directories quoted for the shell as they need.
std::string CompilerFlagsText(const Project& project);
std::string FortranFlagsText(std::int32_t fortranFlags);
// For projects that are not static libraries: a recipe text, its names quoted.
// The definitions and the linker arguments are options as the user wrote them.
std::string LinkOptionsText(const Project& project);

} // namespace scrib
