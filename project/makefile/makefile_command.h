// The "Generate Makefile" command of the Compiler menu.
#pragma once

namespace scrib {

// Nothing while a makefile generation or a build runs, nor for an Eiffel
// project; otherwise generates the makefile, saves the project's files and shows
// "Makefile generation successful" in the status line. True when generated.
bool GenerateMakefileCommand();

} // namespace scrib
