/*
 * Keeps the project's file list free of duplicates and looks up dependency records by file name.
 */
#include "project/project.h"

#include <algorithm>

namespace scrib {

// Names are compared as exact strings, so "a.c" and "./a.c" are both added.
bool AddProjectFile(Project& project, std::string name) {
    if (std::ranges::find(project.files, name) != project.files.end())
        return false;
    project.files.insert(project.files.begin(), std::move(name));
    return true;
}

// Returns the first match; the pointer stays valid only while the dependencies vector is
// unchanged.
const FileDependencies* FindFileDependencies(const Project& project, std::string_view fileName) {
    auto found = std::ranges::find(project.dependencies, fileName, &FileDependencies::fileName);
    return found == project.dependencies.end() ? nullptr : &*found;
}

} // namespace scrib
