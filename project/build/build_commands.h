// The Compiler menu commands around builds, and the up-to-date check the
// debugger runs before it starts a program.
#pragma once

#include <string>
#include <vector>

namespace scrib {

struct Project;

// F9: saves all documents first when the settings ask for it, then StartBuild.
void MakeCommand();
// "&Show results...": the diagnostics of the last build again.
void ShowResultsCommand();
// "&Link": deletes the output file and builds.
void RelinkCommand();
// "Re&build all": deletes the objects and builds.
void RebuildAllCommand();
// "&Compile %s": compiles the active document, adding it to a project first
// when it is in none.
void CompileActiveFileCommand();

// The objects of the project's files: every name but those ending in ".obj",
// with its extension replaced by ".obj".
std::vector<std::string> ProjectObjects(const std::vector<std::string>& files);

// A one-file project from the active document: a console application when it
// defines main, a Windows application when it defines WinMain. False, after the
// message, when it cannot be made.
bool CreateProjectFromFile();

// The project's output file: its name in the make directory, unless the name
// holds a directory.
std::string OutputFilePath(const Project& project);

// True when the program may be debugged as it is: the target is up to date, or
// the user did not want to rebuild it, or a rebuild succeeded.
bool CheckTargetUpToDate();

} // namespace scrib
