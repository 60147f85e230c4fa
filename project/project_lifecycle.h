// Opening, closing and erasing the current project, and the Project menu
// commands around them.
#pragma once

#include "project/project.h"

#include <string>
#include <string_view>

namespace scrib {

// True when a project of that name exists (names compared as the registry does).
bool IsProjectName(std::string_view name);

// True when a project is current; otherwise "No project defined" and false.
bool RequireProject();

// Where a project file is: its stored name when absolute, else in the sources
// directory (the current directory when the project has none).
std::string ProjectFilePath(const Project& project, const std::string& file);

// Closes the current project (saving it when `save`) and makes `name` current
// with its windows, directories and data. False when the current project
// refused to close or `name` has no key.
bool OpenProject(const std::string& name);

// Saves and tears down the current project and its editor windows. False when
// the user cancelled the modified-files check.
bool CloseProject(bool save = true);

// Menu commands.
void OpenProjectCommand();
void CloseProjectCommand();
void EraseProjectCommand();
void OpenAllProjectFiles();
// "Add/Delete files...": the files dialog, then the makefile.
void ChooseProjectFilesCommand();

} // namespace scrib
