// The workspace tree of the current project: the project, its files, and the
// functions of the files open in the editor, grouped when there are many.
#pragma once

#include "project/project.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scrib {

struct ProjectTreeItem {
    enum class Kind { Project, Group, Function, File };
    Kind kind = Kind::Project;
    std::string text;
    std::string path;    // of a file: its full path
    bool isOpen = false; // a file open in the editor
    std::vector<ProjectTreeItem> children;
};

// The sizes of the groups `count` functions are shown in: none (listed directly)
// for seven or fewer; two groups (count / 2 + 1, then the rest) up to 19; groups
// of 10 below 51, of 15 up to 100 and of 17 beyond, the last taking the rest.
std::vector<int> FunctionGroupSizes(int count);

// The functions of an open file, sorted by name, grouped under "first - last".
std::vector<ProjectTreeItem> FunctionItems(std::vector<std::string> functions);

// Where a file of the project is for the tree: its stored name when absolute,
// else in the sources directory (the current directory when none).
// `functionsOf` gives the functions of a document open under that path, or none.
ProjectTreeItem BuildProjectTree(
    const Project& project,
    const std::function<std::optional<std::vector<std::string>>(const std::string&)>& functionsOf);

} // namespace scrib
